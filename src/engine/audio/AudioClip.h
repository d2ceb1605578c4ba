// A named piece of sound.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Velmora {

class AudioClip {
 public:
  static constexpr int SampleRate = 44100;
  /// Answers mono samples from -1 to 1 at `SampleRate`.
  using Generator = std::function<std::vector<float>()>;

  AudioClip(std::string name, const std::vector<float>& samples);
  /// `generate` runs when a device first needs the clip, so a silent run never pays for it.
  AudioClip(std::string name, double seconds, Generator generate);

  const std::string& Name() const { return _name; }
  /// In seconds.
  double Length() const { return _length; }
  /// Generates the samples now if there is a device, rather than at the first play.
  void Preload() const;
  std::span<const int16_t> Samples() const;

 private:
  std::string _name;
  double _length;
  mutable Generator _generate;
  mutable std::vector<int16_t> _samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Velmora
