/*
 * Tracks one sound by the host's clock and passes each change on to the device if there is one.
 * The end time alone decides when a sound is over, so the state stays Playing after its natural
 * end until Stop or Play.
 */
#include "engine/audio/AudioSource.h"

#include <limits>

#include "engine/host/AudioOutput.h"
#include "engine/host/Host.h"

namespace Velmora {
namespace {

AudioOutput* Device() { return Host::Exists() ? Host::Current().Audio() : nullptr; }

double Now() { return Host::Exists() ? Host::Current().RealTime() : 0; }

}  // namespace

AudioSource::~AudioSource() {
  // The device lags the clock by its buffer: a sound that has just ended may keep its tail.
  if (IsPlaying() || _state == EState::Paused) Stop();
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == _clip) return;
  Stop();
  _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  // The comparison is false for NaN, which therefore gives 0.
  _volume = volume > 0 ? std::min(volume, 1.f) : 0;
  if (AudioOutput* device = Device()) device->SetGain(_voice, Gain());
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  // Sends the new gain; the volume itself is kept for unmuting.
  SetVolume(_volume);
}

void AudioSource::Play() {
  Stop();
  if (!_clip) return;
  if (AudioOutput* device = Device()) _voice = device->Play(_clip, _loop, Gain());
  _state = EState::Playing;
  _endTime = _loop ? std::numeric_limits<double>::infinity() : Now() + _clip->Length();
}

void AudioSource::Stop() {
  if (AudioOutput* device = Device()) device->Stop(_voice);
  _voice = 0;
  _state = EState::Stopped;
}

void AudioSource::Pause() {
  if (!IsPlaying()) return;
  _state = EState::Paused;
  _pauseTime = Now();
  if (AudioOutput* device = Device()) device->SetPaused(_voice, true);
}

void AudioSource::UnPause() {
  if (_state != EState::Paused) return;
  _state = EState::Playing;
  // Moves the end by the length of the pause: an end at 10, paused at 4 and resumed at 9, becomes
  // 15. Infinity stays infinite.
  _endTime += Now() - _pauseTime;
  if (AudioOutput* device = Device()) device->SetPaused(_voice, false);
}

bool AudioSource::IsPlaying() const { return _state == EState::Playing && Now() < _endTime; }

}  // namespace Velmora
