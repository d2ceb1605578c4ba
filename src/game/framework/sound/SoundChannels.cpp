// The sound manager's channels: choosing, stepping, stopping and finding them.
#include "base/Enum.h"
#include "game/framework/app/GameStarter.h"
#include "game/framework/sound/SoundManager.h"

namespace Velmora {
namespace {

using AudioType = SoundManager::AudioType;
using Channels = SoundManager::Channels;

constexpr AudioType AllTypes[] = {AudioType::Bgm, AudioType::Sound, AudioType::UISound};
/// A long session plays effects without end, and every overlap rule searches the pool.
constexpr size_t MaxPooledChannels = 256;

// A channel lies either here, under its type, or in the pool. It moves between them as a whole map
// entry, so pointers to it stay valid.
std::map<AudioType, Channels> liveAudio;
Channels audioPool;

// Looks through the live channels of the type first, then through the pool if `usePool` is set.
// The pool mixes the types, hence the check of `Type`.
template <typename Predicate>
std::shared_ptr<Audio> FindChannel(AudioType type, bool usePool, const Predicate& matches) {
  for (const Channels* table : {&liveAudio[type], &audioPool}) {
    for (const auto& [id, audio] : *table) {
      if (audio->Type == type && matches(*audio)) return audio;
    }
    if (!usePool) break;
  }
  return nullptr;
}

// A channel that is prepared but not yet played does not count towards a limit.
int CountPlaying(AudioType type, const AudioClipPtr& clip) {
  return static_cast<int>(std::ranges::count_if(liveAudio[type], [&](const auto& entry) {
    return entry.second->Clip() == clip && entry.second->IsPlaying();
  }));
}

}  // namespace

int SoundManager::PrepareAudio(const Audio::Request& request) {
  if (!request.Clip) {
    Log::Error("[SoundManager] Audio clip is null");
    return NoAudio;
  }
  // Without a manager nothing would step the channel, so its fade and its end would never come.
  if (!Instance()) return NoAudio;

  if (const SoundPlayInfo* info = FindPlayInfo(request.Clip->Name())) {
    if (info->Overlap == OverlapType::Overwrite) {
      // This may be a channel that still sounds or a finished one from the pool. It keeps its own
      // volume, loop and fades rather than taking those of the request.
      if (const auto audio = GetAudio(request.Type, true, request.Clip)) return audio->AudioID;
    } else {
      // Any playing channel of the clip counts, not only the first one found.
      const int limit = info->Overlap == OverlapType::Unique ? 1 : info->MaxOverlapCount;
      // With a maximum of 3, a fourth overlapping sound is refused while three are playing. The
      // default of -1 fails `limit > 0` and so sets no limit.
      if (limit > 0 && CountPlaying(request.Type, request.Clip) >= limit) return NoAudio;
    }
  }
  const auto audio = std::make_shared<Audio>(request);
  liveAudio[request.Type][audio->AudioID] = audio;
  return audio->AudioID;
}

int SoundManager::PlayAudio(const Audio::Request& request, float currentMusicFadeOut) {
  const int id = PrepareAudio(request);
  if (id < 0) return NoAudio;
  // Comes after the request has its channel, so that a refused track leaves the current music
  // playing.
  if (request.Type == AudioType::Bgm) StopAllMusic(currentMusicFadeOut);
  // The pool is searched too, because an `Overwrite` clip may have been given a finished channel.
  GetAudio(request.Type, true, id)->Play();
  return id;
}

int SoundManager::PlayMusic(AudioClipPtr clip, float volume, bool loop, bool persist, float fadeIn,
                            float fadeOut, float currentMusicFadeOut, Ref<Node> sourceTransform) {
  // The values go in by position, so their order must follow the fields of `Audio::Request`. Two
  // swapped floats would still compile.
  return PlayAudio({AudioType::Bgm, clip, volume, loop, persist, fadeIn, fadeOut, sourceTransform},
                   currentMusicFadeOut);
}

int SoundManager::PrepareMusic(AudioClipPtr clip, float volume, bool loop, bool persist,
                               float fadeIn, float fadeOut, Ref<Node> sourceTransform) {
  return PrepareAudio(
      {AudioType::Bgm, clip, volume, loop, persist, fadeIn, fadeOut, sourceTransform});
}

int SoundManager::PlaySound(AudioClipPtr clip, float volume, bool loop, Ref<Node> sourceTransform) {
  // `Type` is left at its default, `Sound`, and both fades at 0, so an effect starts at its level
  // at once.
  return PlayAudio(
      {.Clip = clip, .Volume = volume, .Loop = loop, .SourceTransform = sourceTransform});
}

int SoundManager::PrepareSound(AudioClipPtr clip, float volume, bool loop,
                               Ref<Node> sourceTransform) {
  return PrepareAudio(
      {.Clip = clip, .Volume = volume, .Loop = loop, .SourceTransform = sourceTransform});
}

int SoundManager::PlayUISound(AudioClipPtr clip, float volume) {
  return PlayAudio({AudioType::UISound, clip, volume});
}

int SoundManager::PrepareUISound(AudioClipPtr clip, float volume) {
  return PrepareAudio({AudioType::UISound, clip, volume});
}

void SoundManager::StopAllAudio(AudioType type, float fadeOut) {
  for (const auto& [id, audio] : liveAudio[type]) {
    // With 0 or less, every channel fades out over the time it already has.
    if (fadeOut > 0) audio->FadeOutSeconds = fadeOut;
    audio->Stop();
  }
}

void SoundManager::StopAll(float musicFadeOut) {
  StopAllMusic(musicFadeOut);
  StopAllSounds();
  StopAllUISounds();
}

void SoundManager::StopAudio(AudioType type, int audioId) {
  if (const auto audio = GetAudio(type, false, audioId)) audio->Stop();
}

void SoundManager::StopAudio(AudioType type, const std::string& clipId) {
  // A clip that is not playing gives `NoAudio`, which is negative. Ids start at 0, so no channel
  // matches and nothing is stopped.
  StopAudio(type, GetPlayingAudioId(type, clipId));
}

void SoundManager::PauseAllAudio(AudioType type) {
  for (const auto& [id, audio] : liveAudio[type]) audio->Pause();
}

void SoundManager::PauseAll() { std::ranges::for_each(AllTypes, &PauseAllAudio); }

void SoundManager::ResumeAllAudio(AudioType type) {
  for (const auto& [id, audio] : liveAudio[type]) audio->Resume();
}

void SoundManager::ResumeAll() { std::ranges::for_each(AllTypes, &ResumeAllAudio); }

std::shared_ptr<Audio> SoundManager::GetAudio(AudioType type, bool usePool, int audioId) {
  return FindChannel(type, usePool, [&](const Audio& audio) { return audio.AudioID == audioId; });
}

std::shared_ptr<Audio> SoundManager::GetAudio(AudioType type, bool usePool,
                                              const AudioClipPtr& clip) {
  return FindChannel(type, usePool, [&](const Audio& audio) { return audio.Clip() == clip; });
}

int SoundManager::GetPlayingAudioId(AudioType type, const std::string& clipId) {
  const AudioClipPtr clip = FindClip(clipId);
  const auto audio = clip ? GetAudio(type, true, clip) : nullptr;
  return audio && audio->IsPlaying() ? audio->AudioID : NoAudio;
}

int SoundManager::GetPlayingAudioCount(AudioType type, const std::string& clipId) {
  const AudioClipPtr clip = FindClip(clipId);
  // `NoAudio` here means that the clip is not available, as distinct from a count of 0.
  return clip ? CountPlaying(type, clip) : NoAudio;
}

// Returns a copy of the table, which stays as it is while channels come and go. The channels in it
// are shared with the manager.
Channels SoundManager::GetAudioTypeDictionary(AudioType type) { return liveAudio[type]; }

// With a global volume of 0.5 and a music volume of 0.8 the level is 0.4, and music halfway
// through a fade to 1 sounds at 0.2. Live channels ask again on every update, so a changed setting
// is heard without a restart.
float SoundManager::LevelOf(AudioType type) {
  if (type == AudioType::Bgm) return GlobalVolume * GlobalMusicVolume;
  return GlobalVolume * (type == AudioType::Sound ? GlobalSoundsVolume : GlobalUISoundsVolume);
}

bool SoundManager::RestoreAudioFromPool(AudioType type, int audioId) {
  auto entry = audioPool.extract(audioId);
  if (!entry) return false;
  entry.mapped()->_pooled = false;
  liveAudio[type].insert(std::move(entry));
  return true;
}

void SoundManager::MoveToPool(Channels& table, int audioId) {
  auto entry = table.extract(audioId);
  // The clip and the settings stay with the channel, and its next `Play` makes a new source from
  // them.
  entry.mapped()->_source.reset();
  entry.mapped()->_pooled = true;
  audioPool.insert(std::move(entry));
  // A channel dropped here can no longer be played by its id, nor through a pointer that someone
  // kept.
  if (audioPool.size() > MaxPooledChannels) audioPool.erase(audioPool.begin());
}

void SoundManager::OnAwake() {
  GameStarter::SceneLoaded.Subscribe(this, [this] { OnSceneLoaded(); });
}

void SoundManager::OnDestroy() {
  // Passing through the pool takes the source from each channel and marks it as pooled. Whoever
  // still holds one then gets nothing from `Play`, as the emptied pool has no entry for it.
  for (auto& [type, table] : liveAudio) {
    while (!table.empty()) MoveToPool(table, table.begin()->first);
  }
  audioPool.clear();
}

void SoundManager::OnUpdate() {
  for (auto& [type, table] : liveAudio) {
    for (auto next = table.begin(); next != table.end();) {
      // Steps on before the channel is handled, since `MoveToPool` takes its entry out of this
      // table.
      Audio& audio = *next++->second;
      audio.Update();
      // A prepared channel that has not been played goes to the pool here as well, and its `Play`
      // fetches it back.
      if (!audio.IsPlaying() && !audio.Paused()) MoveToPool(table, audio.AudioID);
    }
  }
}

void SoundManager::OnSceneLoaded() {
  const auto belongsToOldScene = [](const auto& entry) {
    // `Activated` is set by the first update with a source. A sound that was started just before
    // this event, and not yet updated, therefore survives.
    return !entry.second->Persist && entry.second->Activated();
  };
  for (auto& [type, table] : liveAudio) std::erase_if(table, belongsToOldScene);
  std::erase_if(audioPool, belongsToOldScene);
}

}  // namespace Velmora
