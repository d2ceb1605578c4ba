// One channel of sound: it fades its own volume in and out, and tells when it has finished.
#pragma once

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"

namespace Velmora {

class Audio {
 public:
  enum class AudioType { Bgm = 0, Sound = 1, UISound = 2 };
  enum class ERolloffMode { Logarithmic, Linear };

  struct Request {
    AudioType Type = AudioType::Sound;
    AudioClipPtr Clip;
    float Volume = 1;
    bool Loop = false;
    /// Survives a scene load.
    bool Persist = false;
    float FadeInSeconds = 0;
    float FadeOutSeconds = 0;
    /// Where the sound is; the sound manager's own node when empty.
    Ref<Node> SourceTransform;
  };

  /// Kept within their ranges. The mixer is flat and mono, so they are not heard.
  struct Placement {
    int Priority = 128;
    float Pitch = 1;
    float StereoPan = 0;
    float SpatialBlend = 0;
    float ReverbZoneMix = 1;
    float DopplerLevel = 1;
    float Spread = 0;
    ERolloffMode RolloffMode = ERolloffMode::Logarithmic;
    float Min3DDistance = 1;
    float Max3DDistance = 500;
  };

  explicit Audio(const Request& request);

  const int AudioID;
  const AudioType Type;
  const Ref<Node> SourceTransform;
  bool Persist;
  float FadeInSeconds;
  float FadeOutSeconds;

  /// From the beginning, fading to the volume that it was made with or to the given one.
  void Play() { Play(_initialTargetVolume); }
  void Play(float volume);
  /// It sounds on until its fade reaches 0.
  void Stop();
  void Pause();
  void Resume();

  bool IsPlaying() const { return _isPlaying; }
  bool Paused() const { return _paused; }
  bool Stopping() const { return _stopping; }
  bool Activated() const { return _activated; }
  bool Pooled() const { return _pooled; }
  /// The level of its fade, before the levels of its type and of the whole game.
  float Volume() const { return _volume; }
  /// Null before its first play and after its end.
  const AudioSource* Source() const { return _source.get(); }

  const AudioClipPtr& Clip() const { return _clip; }
  void SetClip(AudioClipPtr clip);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);
  bool Mute() const { return _mute; }
  void SetMute(bool mute);
  const Placement& GetPlacement() const { return _placement; }
  void SetPlacement(const Placement& placement);

 private:
  friend class SoundManager;

  void Update();
  void BeginFade(float target);
  void ApplySettings();

  std::unique_ptr<AudioSource> _source;
  AudioClipPtr _clip;
  Placement _placement;
  float _volume = 0;
  float _targetVolume;
  float _initialTargetVolume;
  float _fadeClock = 0;
  float _fadeStartVolume = 0;
  bool _loop;
  bool _mute = false;
  bool _isPlaying = false;
  bool _paused = false;
  bool _stopping = false;
  bool _activated = false;
  bool _pooled = false;
};

}  // namespace Velmora
