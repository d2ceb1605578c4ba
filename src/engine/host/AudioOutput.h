// The sound device, mixing a fixed number of voices.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"

struct Mix_Chunk;

namespace Velmora {

class AudioOutput {
 public:
  /// Null when the machine has no sound device.
  static std::unique_ptr<AudioOutput> Open();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// Answers a voice number that is never used again, or 0 when every voice is busy.
  int Play(AudioClipPtr clip, bool loop, float gain);
  // A voice that has ended is ignored.
  void Stop(int voice);
  void SetPaused(int voice, bool paused);
  void SetGain(int voice, float gain);

 private:
  static constexpr int ChannelCount = 48;

  struct Channel {
    int voice = 0;
    /// The mixer's thread reads the clip's samples in place.
    AudioClipPtr clip;
    Mix_Chunk* chunk = nullptr;
  };

  AudioOutput() = default;
  /// -1 when the voice has none.
  int ChannelOf(int voice) const;
  void Release(int channel);

  std::array<Channel, ChannelCount> _channels;
  int _lastVoice = 0;
};

}  // namespace Velmora
