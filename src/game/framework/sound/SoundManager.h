// Plays the music and the sound effects. See docs/sound.md for the clips and their table.
//
//   SoundManager::PlaySfx("sfx_ui_button");
//
// Whatever plays answers the id of its channel, or -1 when nothing was played.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "game/framework/singletons/SceneSingleton.h"
#include "game/framework/sound/Audio.h"

namespace Velmora {

class Json;

/// The group that a clip is loaded and released with.
enum class AudioPlace { Common = 0, Lobby = 1, InGame = 2, Bgm = 3 };

struct AudioData {
  std::string Id;
  AudioClipPtr Clip;
  AudioPlace Place;
};

class SoundManager : public SceneSingleton<SoundManager> {
 public:
  using AudioType = Audio::AudioType;
  using Channels = std::map<int, std::shared_ptr<Audio>>;

  enum class SoundType { Bgm = 0, Sfx = 1 };
  /// What a play does while the clip is already sounding: nothing, join it, or start it over.
  enum class OverlapType { Unique = 0, Overlay = 1, Overwrite = 2 };

  struct SoundPlayInfo {
    SoundType Type = SoundType::Bgm;
    OverlapType Overlap = OverlapType::Unique;
    /// For `Overlay`; 0 or less is no limit.
    int MaxOverlapCount = 0;
    float Volume = -1;
  };

  static constexpr int NoAudio = -1;
  /// As a fade-out time: each channel's own.
  static constexpr float OwnFadeOut = -1;

  static inline float GlobalVolume = 1;
  static inline float GlobalMusicVolume = 1;
  static inline float GlobalSoundsVolume = 1;
  static inline float GlobalUISoundsVolume = 1;
  static inline bool BgmOn = true;
  static inline bool SfxOn = true;

  // Set-up and clip groups. Clips arrive on later frames.

  void Initialize();
  Task<> LoadSoundData();
  Task<> LoadSoundJsonData();
  void ReadSoundData(const Json& root);
  void LoadLobbySounds();
  void LoadInGameSounds();
  void AddAudioClip(AudioClipPtr clip, AudioPlace place);
  void ReleaseSoundsByGroup(AudioPlace place);

  // By id, at the volume that the sound table gives it.

  /// `volume` scales the table's.
  static int PlaySfx(const std::string& clipId, float volume = 1);
  /// At full volume.
  static int PlayLoopSfx(const std::string& clipId);
  /// Loops, and cross-fades from the music that is playing.
  static int PlayBgm(const std::string& clipId);
  static void LoadAndPlayBgm(const std::string& address, const std::string& clipId);

  // By clip. A prepared channel must be played in the same frame.

  static int PlayAudio(const Audio::Request& request, float currentMusicFadeOut = OwnFadeOut);
  static int PrepareAudio(const Audio::Request& request);
  static int PlayMusic(AudioClipPtr clip, float volume = 1, bool loop = false, bool persist = false,
                       float fadeIn = 1, float fadeOut = 1, float currentMusicFadeOut = OwnFadeOut,
                       Ref<Node> sourceTransform = nullptr);
  static int PrepareMusic(AudioClipPtr clip, float volume = 1, bool loop = false,
                          bool persist = false, float fadeIn = 1, float fadeOut = 1,
                          Ref<Node> sourceTransform = nullptr);
  static int PlaySound(AudioClipPtr clip, float volume = 1, bool loop = false,
                       Ref<Node> sourceTransform = nullptr);
  static int PrepareSound(AudioClipPtr clip, float volume = 1, bool loop = false,
                          Ref<Node> sourceTransform = nullptr);
  static int PlayUISound(AudioClipPtr clip, float volume = 1);
  static int PrepareUISound(AudioClipPtr clip, float volume = 1);

  /// A fade-out above 0 becomes each channel's own.
  static void StopAllAudio(AudioType type, float fadeOut = OwnFadeOut);
  static void StopAll(float musicFadeOut = OwnFadeOut);
  static void StopAllMusic(float fadeOut = OwnFadeOut) { StopAllAudio(AudioType::Bgm, fadeOut); }
  static void StopAllSounds() { StopAllAudio(AudioType::Sound); }
  static void StopAllUISounds() { StopAllAudio(AudioType::UISound); }
  static void StopAudio(AudioType type, int audioId);
  static void StopAudio(AudioType type, const std::string& clipId);

  static void PauseAllAudio(AudioType type);
  static void PauseAll();
  static void PauseAllMusic() { PauseAllAudio(AudioType::Bgm); }
  static void PauseAllSounds() { PauseAllAudio(AudioType::Sound); }
  static void PauseAllUISounds() { PauseAllAudio(AudioType::UISound); }

  static void ResumeAllAudio(AudioType type);
  static void ResumeAll();
  static void ResumeAllMusic() { ResumeAllAudio(AudioType::Bgm); }
  static void ResumeAllSounds() { ResumeAllAudio(AudioType::Sound); }
  static void ResumeAllUISounds() { ResumeAllAudio(AudioType::UISound); }

  // Queries. The pool holds the finished channels. A key is a channel's id or a clip.

  static std::shared_ptr<Audio> GetAudio(AudioType type, bool usePool, int audioId);
  static std::shared_ptr<Audio> GetAudio(AudioType type, bool usePool, const AudioClipPtr& clip);
  static auto GetMusicAudio(const auto& key) { return GetAudio(AudioType::Bgm, true, key); }
  static auto GetSoundAudio(const auto& key) { return GetAudio(AudioType::Sound, true, key); }
  static auto GetUISoundAudio(const auto& key) { return GetAudio(AudioType::UISound, true, key); }
  static std::shared_ptr<Audio> GetAudio(const auto& key) {
    if (auto music = GetMusicAudio(key)) return music;
    if (auto sound = GetSoundAudio(key)) return sound;
    return GetUISoundAudio(key);
  }

  /// -1 for an id without a clip, and when it is not playing.
  static int GetPlayingAudioId(AudioType type, const std::string& clipId);
  /// -1 for an id without a clip.
  static int GetPlayingAudioCount(AudioType type, const std::string& clipId);
  /// A copy of the live channels.
  static Channels GetAudioTypeDictionary(AudioType type);
  /// The level of that type times the level of the whole game.
  static float LevelOf(AudioType type);
  static bool RestoreAudioFromPool(AudioType type, int audioId);

 private:
  void OnAwake() override;
  void OnDestroy() override;
  void OnUpdate() override;
  void OnSceneLoaded();
  void LoadGroup(const char* label, AudioPlace place);
  void ReadPlayInfos(const Json& entries, SoundType type);

  static void MoveToPool(Channels& table, int audioId);
  /// Logs an error when the clip was released with its group.
  static AudioClipPtr FindClip(const std::string& clipId);
  static const SoundPlayInfo* FindPlayInfo(const std::string& clipId);
  static float VolumeOf(const std::string& clipId);

  std::unordered_map<std::string, AudioData> _audioDataById;
  std::unordered_map<std::string, SoundPlayInfo> _playInfos;
  /// The music that was last asked for, so that a slower load does not play over it.
  std::string _wantedBgm;
};

}  // namespace Velmora
