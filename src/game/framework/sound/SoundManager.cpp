// The sound table, the clip groups, and playing by id. The channels are in SoundChannels.cpp.
#include "game/framework/sound/SoundManager.h"

#include "base/Json.h"
#include "base/Text.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/config/PreferenceKey.h"
#include "platform/Platform.h"

namespace Velmora {
namespace {

constexpr const char* SoundDataKey = "Assets/Orbitile/AA/Local/Data/SoundData.json";

SoundManager::OverlapType ConvertOverlapType(std::string_view text) {
  if (text == "overlay") return SoundManager::OverlapType::Overlay;
  if (text == "overwrite") return SoundManager::OverlapType::Overwrite;
  // Any unknown word counts as `Unique`, the strictest rule. A missing field does not end up here,
  // because `ReadPlayInfos` passes "overlay" for it.
  return SoundManager::OverlapType::Unique;
}

float StoredLevel(const char* key) { return Clamp01(Platform::Preferences().GetFloat(key, 1)); }

}  // namespace

void SoundManager::Initialize() {
  // Full levels hold until `LoadSoundData` has read the table and then the stored ones.
  GlobalVolume = GlobalMusicVolume = GlobalSoundsVolume = GlobalUISoundsVolume = 1;
  LoadSoundData();
}

Task<> SoundManager::LoadSoundData() {
  _audioDataById.clear();
  // The rest waits for the table, since playing a clip looks up its volume and overlap rule there.
  // If the table can't be read, the exception ends this task before any clip is loaded.
  co_await LoadSoundJsonData();

  // The levels too, not only the switches: the player's volume holds from the start.
  GlobalSoundsVolume = StoredLevel(PreferenceKey::UserSettingSfxOn);
  GlobalMusicVolume = StoredLevel(PreferenceKey::UserSettingBgmOn);
  SfxOn = GlobalSoundsVolume > 0;
  BgmOn = GlobalMusicVolume > 0;

  // `BgmOn` has to be set by now: when it is off, this call returns without loading anything.
  LoadAndPlayBgm("LocalSounds/Bgm/bgm_lobby", "bgm_lobby");
  LoadGroup("localSoundsSfxCommon", AudioPlace::Common);
  LoadLobbySounds();
}

Task<> SoundManager::LoadSoundJsonData() {
  const TextAsset text = co_await AssetsUtil::LoadAsset<TextAsset>(SoundDataKey);
  const std::optional<Json> root = Json::TryParse(text.value_or(""));
  if (!root) throw std::runtime_error(fmt::format("[SoundManager] Can't read {}", SoundDataKey));
  ReadSoundData(*root);
}

void SoundManager::ReadSoundData(const Json& root) {
  ReadPlayInfos(root["data"]["bgm"], SoundType::Bgm);
  ReadPlayInfos(root["data"]["sfx"], SoundType::Sfx);
}

void SoundManager::ReadPlayInfos(const Json& entries, SoundType type) {
  for (const Json& entry : entries.Items()) {
    const std::string id = entry.GetString("id");
    if (IsNullOrEmpty(id)) continue;
    const SoundPlayInfo info{type, ConvertOverlapType(entry.GetString("overlap", "overlay")),
                             entry.GetInt("overlap_max_count", -1), entry.GetFloat("volume", 1)};
    // `emplace` leaves an existing entry alone. Music is read before effects, so an id used by
    // both keeps its music entry.
    if (!_playInfos.emplace(id, info).second) {
      Log::Warning("[SoundManager] Duplicate sound id - {}. Use first one", id);
    }
  }
}

void SoundManager::LoadLobbySounds() { LoadGroup("localSoundsSfxLobby", AudioPlace::Lobby); }

void SoundManager::LoadInGameSounds() { LoadGroup("localSoundsSfxInGame", AudioPlace::InGame); }

void SoundManager::LoadGroup(const char* label, AudioPlace place) {
  // A released clip that is on its way back is merely late, and playing it is no error.
  std::erase_if(_audioDataById, [&](const auto& entry) {
    return entry.second.Place == place && !entry.second.Clip;
  });
  const OwnerScope own(*this);
  // The callback holds a bare `this`, so it must not run after the manager is gone.
  AssetsUtil::LoadAssets<AudioClipPtr>(
      label, [this, place](AudioClipPtr clip) { AddAudioClip(std::move(clip), place); });
}

void SoundManager::AddAudioClip(AudioClipPtr clip, AudioPlace place) {
  if (!clip) return;
  const std::string& id = clip->Name();
  // An existing entry gets the new clip but keeps its first place. A clip loaded first as `Common`
  // and later as `InGame` thus stays when the `InGame` group is released.
  _audioDataById.try_emplace(id, id, nullptr, place).first->second.Clip = clip;
}

void SoundManager::ReleaseSoundsByGroup(AudioPlace place) {
  for (auto& [id, data] : _audioDataById) {
    // The entry stays without its clip, so playing it logs an error in `FindClip`, while an
    // unknown id is passed over silently.
    if (data.Place == place) data.Clip = nullptr;
  }
}

int SoundManager::PlaySfx(const std::string& clipId, float volume) {
  // With effects switched off the clip is not even looked up, so a released one logs no error.
  const AudioClipPtr clip = SfxOn ? FindClip(clipId) : nullptr;
  // A table volume of 0.8 and a `volume` of 0.5 play the clip at 0.4.
  return clip ? PlaySound(clip, VolumeOf(clipId) * volume) : NoAudio;
}

int SoundManager::PlayLoopSfx(const std::string& clipId) {
  const AudioClipPtr clip = SfxOn ? FindClip(clipId) : nullptr;
  return clip ? PlaySound(clip, 1, true) : NoAudio;
}

int SoundManager::PlayBgm(const std::string& clipId) {
  const AudioClipPtr clip = BgmOn ? FindClip(clipId) : nullptr;
  return clip ? PlayMusic(clip, VolumeOf(clipId), true) : NoAudio;
}

void SoundManager::LoadAndPlayBgm(const std::string& address, const std::string& clipId) {
  const Ref<SoundManager> self = Instance();
  if (!BgmOn || !self) return;
  // Noted before the load, because loads may finish in a different order. If A is asked for and
  // then B, a late A is stored but does not replace B.
  self->_wantedBgm = clipId;
  if (self->_audioDataById.contains(clipId) && self->_audioDataById.at(clipId).Clip) {
    PlayBgm(clipId);
    return;
  }
  const OwnerScope own(*self);
  AssetsUtil::LoadAsset<AudioClipPtr>(address, [self, clipId](AudioClipPtr clip) {
    // The clip is stored under its own name, so `clipId` must equal that name or `PlayBgm` won't
    // find it.
    self->AddAudioClip(clip, AudioPlace::Bgm);
    if (clip && self->_wantedBgm == clipId) PlayBgm(clipId);
  });
}

AudioClipPtr SoundManager::FindClip(const std::string& clipId) {
  const Ref<SoundManager> self = Instance();
  if (!self || !self->_audioDataById.contains(clipId)) return nullptr;
  const AudioClipPtr& clip = self->_audioDataById.at(clipId).Clip;
  if (!clip) Log::Error("[SoundManager] Audio clip is null");
  return clip;
}

const SoundManager::SoundPlayInfo* SoundManager::FindPlayInfo(const std::string& clipId) {
  const Ref<SoundManager> self = Instance();
  // The pointer leads into the manager's own table, so use it at once and don't keep it.
  return self && self->_playInfos.contains(clipId) ? &self->_playInfos.at(clipId) : nullptr;
}

float SoundManager::VolumeOf(const std::string& clipId) {
  const SoundPlayInfo* info = FindPlayInfo(clipId);
  return info ? info->Volume : 1;
}

}  // namespace Velmora
