/*
 * Runs one sound channel on an `AudioSource` that is made by a play and dropped when the manager
 * pools the channel. Playing and stopping set a target for the fade; `Update`, which the manager
 * calls, moves the volume towards it, scales it by the level of the sound's type and ends the
 * source once a stopping fade reaches 0.
 */
#include "game/framework/sound/Audio.h"

#include "base/Numbers.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "game/framework/sound/SoundManager.h"

namespace Velmora {
namespace {

// One count for all types, so an id alone identifies a channel in the pool, which the types share.
int audioCounter = 0;

Ref<Node> ManagerNode() {
  const Ref<SoundManager> manager = SoundManager::Instance();
  return manager ? manager->GetNode() : nullptr;
}

}  // namespace

Audio::Audio(const Request& request)
    : AudioID(audioCounter++),
      Type(request.Type),
      SourceTransform(request.SourceTransform ? request.SourceTransform : ManagerNode()),
      Persist(request.Persist),
      FadeInSeconds(request.FadeInSeconds),
      FadeOutSeconds(request.FadeOutSeconds),
      _clip(request.Clip),
      _targetVolume(request.Volume),
      _initialTargetVolume(request.Volume),
      _loop(request.Loop) {
  if (SourceTransform != ManagerNode()) _placement.SpatialBlend = 1;
}

void Audio::Play(float volume) {
  // The manager updates live channels but not pooled ones, so a pooled one has to go back first.
  // If the pool has dropped it, nothing plays.
  if (_pooled && !SoundManager::RestoreAudioFromPool(Type, AudioID)) return;
  if (!_source) {
    _source = std::make_unique<AudioSource>();
    _source->SetVolume(0);
    ApplySettings();
  }
  BeginFade(volume);
  // At its level from the first sample: an attack that waited for the next frame would be lost.
  if (FadeInSeconds <= 0) _volume = volume;
  _source->SetVolume(_volume * SoundManager::LevelOf(Type));
  _source->Play();
  _isPlaying = true;
}

void Audio::Stop() {
  BeginFade(0);
  _stopping = true;
}

void Audio::Pause() {
  if (!_source) return;
  _source->Pause();
  // This flag keeps the channel out of the pool while its source is silent.
  _paused = true;
}

void Audio::Resume() {
  if (!_source) return;
  _source->UnPause();
  _paused = false;
}

void Audio::SetClip(AudioClipPtr clip) {
  _clip = std::move(clip);
  ApplySettings();
}

void Audio::SetLoop(bool loop) {
  _loop = loop;
  ApplySettings();
}

void Audio::SetMute(bool mute) {
  _mute = mute;
  ApplySettings();
}

void Audio::SetPlacement(const Placement& placement) {
  _placement = {
      .Priority = Clamp(placement.Priority, 0, 256),
      .Pitch = Clamp(placement.Pitch, -3, 3),
      .StereoPan = Clamp(placement.StereoPan, -1, 1),
      .SpatialBlend = Clamp01(placement.SpatialBlend),
      .ReverbZoneMix = Clamp(placement.ReverbZoneMix, 0, 1.1f),
      .DopplerLevel = Clamp(placement.DopplerLevel, 0, 5),
      .Spread = Clamp(placement.Spread, 0, 360),
      .RolloffMode = placement.RolloffMode,
      .Min3DDistance = std::max(placement.Min3DDistance, 0.f),
      .Max3DDistance = std::max(placement.Max3DDistance, 0.01f),
  };
}

void Audio::Update() {
  if (!_source) return;
  _activated = true;

  if (_volume != _targetVolume) {
    _fadeClock += Time::UnscaledDelta();
    const float seconds = _volume > _targetVolume ? FadeOutSeconds : FadeInSeconds;
    // With a `FadeOutSeconds` of 2, a fade from 0.8 to 0 stands at 0.4 after one second. A
    // duration of 0 jumps straight to the target.
    _volume = Lerp(_fadeStartVolume, _targetVolume, seconds > 0 ? _fadeClock / seconds : 1);
  }
  _source->SetVolume(_volume * SoundManager::LevelOf(Type));

  // A sound also ends with the node that it was placed on.
  if ((_volume == 0 && _stopping) || !SourceTransform) {
    _source->Stop();
    _stopping = _isPlaying = _paused = false;
  }
  // The system may silence an app in the background; such a sound has not finished.
  if (!Engine::Current().IsInBackground()) _isPlaying = _source->IsPlaying();
}

void Audio::BeginFade(float target) {
  _targetVolume = target;
  _fadeClock = 0;
  // Starting from the present level lets a fade turn round midway without a jump.
  _fadeStartVolume = _volume;
}

void Audio::ApplySettings() {
  if (!_source) return;
  _source->SetClip(_clip);
  _source->SetLoop(_loop);
  _source->SetMute(_mute);
}

}  // namespace Velmora
