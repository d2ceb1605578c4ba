// One channel of sound. It keeps its playing state by the host's clock, so it behaves the same
// with or without a device. Destroying it silences it.
#pragma once

#include "engine/audio/AudioClip.h"

namespace Velmora {

class AudioSource {
 public:
  AudioSource() = default;
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const AudioClipPtr& Clip() const { return _clip; }
  /// Another clip stops the one that is playing.
  void SetClip(AudioClipPtr clip);
  bool Loop() const { return _loop; }
  /// Takes effect at the next `Play`.
  void SetLoop(bool loop) { _loop = loop; }
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  bool Mute() const { return _mute; }
  void SetMute(bool mute);

  /// Starts from the beginning, also when it is playing.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  /// False while paused.
  bool IsPlaying() const;

 private:
  enum class EState { Stopped, Playing, Paused };

  float Gain() const { return _mute ? 0 : _volume; }

  AudioClipPtr _clip;
  EState _state = EState::Stopped;
  /// On the host's monotonic clock; infinite for a loop.
  double _endTime = 0;
  double _pauseTime = 0;
  int _voice = 0;
  float _volume = 1;
  bool _loop = false;
  bool _mute = false;
};

}  // namespace Velmora
