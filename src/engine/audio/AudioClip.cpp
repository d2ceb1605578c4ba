/*
 * Holds sound as 16-bit samples, converted from floats at once or, for a generated clip, at the
 * first call of Samples. A generated clip's length is the one it was given, not measured.
 */
#include "engine/audio/AudioClip.h"

#include <limits>

#include "engine/host/Host.h"

namespace Velmora {
namespace {

std::vector<int16_t> Quantize(const std::vector<float>& samples) {
  std::vector<int16_t> result(samples.size());
  std::ranges::transform(samples, result.begin(), [](float sample) {
    // clamp lets NaN through, and converting that to an integer is undefined. The range becomes
    // -32767 to 32767.
    const float level = std::isnan(sample) ? 0 : std::clamp(sample, -1.f, 1.f);
    return static_cast<int16_t>(level * std::numeric_limits<int16_t>::max());
  });
  return result;
}

}  // namespace

AudioClip::AudioClip(std::string name, const std::vector<float>& samples)
    : _name(std::move(name)),
      _length(static_cast<double>(samples.size()) / SampleRate),
      _samples(Quantize(samples)) {}

AudioClip::AudioClip(std::string name, double seconds, Generator generate)
    : _name(std::move(name)), _length(seconds), _generate(std::move(generate)) {}

void AudioClip::Preload() const {
  if (Host::Exists() && Host::Current().Audio()) Samples();
}

std::span<const int16_t> AudioClip::Samples() const {
  // exchange empties the generator, so it runs once.
  if (_generate) _samples = Quantize(std::exchange(_generate, nullptr)());
  return _samples;
}

}  // namespace Velmora
