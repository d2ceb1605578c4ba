/*
 * Renders each note of a track by itself, then mixes it into two buffers as long as the clip: the
 * dry sound and the share sent to the echo. The echo is then added and the rumble removed, a clip
 * that does not loop is faded at its end, and the result is scaled to the common peak. Levels
 * before that last step matter only relative to each other.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "base/Numbers.h"
#include "base/Random.h"
#include "engine/audio/AudioClip.h"

namespace Velmora::Synthesizer {
namespace {

using Samples = std::vector<float>;

constexpr float Rate = AudioClip::SampleRate;
constexpr float Pi = std::numbers::pi_v<float>;
// Stays below half the sample rate, where the tangent in Filter::Tune would run to infinity.
constexpr float MaxHertz = Rate * 0.45f;
/// Pitch, level and filter are worked out once for this many samples.
constexpr size_t Block = 16;
/// Each echo is duller than the one before.
constexpr float EchoDamping = 0.45f;
constexpr float RumbleHertz = 25;
constexpr double EndFadeSeconds = 0.01;

size_t ToSamples(double seconds) { return RoundToInt(seconds * Rate); }

float Wrap(float phase) { return phase - std::floor(phase); }

/// Rounds off a jump at phase 0, which would otherwise alias.
float SmoothEdge(float phase, float step) {
  // Corrects one sample on each side of the jump, fading to 0 a full step away: at half a step
  // past it the value is -(0.5 * 0.5) = -0.25.
  if (phase < step) return -std::pow(1 - phase / step, 2.f);
  return phase > 1 - step ? std::pow(1 - (1 - phase) / step, 2.f) : 0;
}

class Oscillator {
 public:
  /// `step` is the pitch in cycles a sample.
  float Next(const SoundVoice& voice, float step, float fmDepth) {
    _phase = Wrap(_phase + step);
    float phase = _phase;
    if (fmDepth > 0) {
      _modulator = Wrap(_modulator + step * voice.ratio);
      // The depth is in radians and the phase in cycles, hence the division.
      phase = Wrap(phase + fmDepth * std::sin(2 * Pi * _modulator) / (2 * Pi));
    }
    switch (voice.wave) {
      case EWave::Sine: return std::sin(2 * Pi * phase);
      // Shifted a quarter cycle so that, like the sine, it starts at 0 and peaks at phase 0.25.
      case EWave::Triangle: return 1 - 4 * std::abs(Wrap(phase + 0.25f) - 0.5f);
      case EWave::Saw: return 2 * phase - 1 - SmoothEdge(phase, step);
      case EWave::Square:
        // The square jumps up at phase 0 and down at 0.5, so the second correction is half a cycle
        // away with the opposite sign.
        return (phase < 0.5f ? 1 : -1) + SmoothEdge(phase, step) -
               SmoothEdge(Wrap(phase + 0.5f), step);
      default:
        // A low filter leaves little of the noise; this keeps every pitch about as loud.
        return (_noise.Value() * 2 - 1) * 0.5f / std::sqrt(step);
    }
  }

 private:
  float _phase = 0;
  float _modulator = 0;
  RandomSource _noise;
};

/// A state-variable filter in the form that stays stable while it is swept.
class Filter {
 public:
  // Changes the coefficients but keeps the filter's state, so it can be called in the middle of a
  // note. Resonance lowers the damping, from 1.5 at 0 to 0.075 at the parser's limit of 0.95.
  void Tune(float hertz, float resonance) {
    _gain = std::tan(Pi * std::min(hertz, MaxHertz) / Rate);
    _scale = 1 / (1 + _gain * (_gain + 1.5f * (1 - resonance)));
  }

  float Next(float input, bool bandPass) {
    const float band = _scale * (_band + _gain * (input - _low));
    const float low = _low + _gain * band;
    _band = 2 * band - _band;
    _low = 2 * low - _low;
    return bandPass ? band : low;
  }

 private:
  float _gain = 0, _scale = 1, _band = 0, _low = 0;
};

// Attack, decay and release are factors rather than stages in turn, so a note shorter than its
// attack is released from the level it has reached, without a jump. The release is squared:
// halfway through it, 0.25 is left.
float Envelope(const SoundVoice& voice, float time, float length) {
  const float fading = std::exp(-std::max(time - voice.attack, 0.f) / voice.decay);
  const float released = Clamp01(1 - (time - length) / voice.release);
  return Clamp01(time / voice.attack) * Lerp(voice.sustain, 1, fading) * released * released;
}

Samples RenderNote(const SoundVoice& voice, float pitch, float length) {
  const bool isNoise = voice.wave == EWave::Noise || voice.wave == EWave::Hiss;
  const float detune = std::exp2(voice.detune / 12);
  Samples samples(ToSamples(length + voice.release));
  Oscillator first, second;
  Filter filter;
  float level = 0;

  for (size_t start = 0; start < samples.size(); start += Block) {
    const float time = static_cast<float>(start + Block) / Rate;
    const float swing = std::sin(2 * Pi * voice.rate * time);
    const float envelope = Envelope(voice, time, length);
    const float semitones = pitch - 69 + voice.bend * std::exp(-time / voice.bendTime) +
                            voice.glide * time / length + voice.vibrato * swing;
    // Twelve semitones double the frequency: pitch 81 without bend, glide or vibrato gives 880 Hz.
    const float hertz = Clamp(440 * std::exp2(semitones / 12), 10, MaxHertz);
    // The envelope is taken at the end of the block and the level moves there in a straight line,
    // since a step at each block would be audible.
    const float slope = (envelope * (1 - voice.tremolo * (1 + swing) / 2) - level) / Block;
    filter.Tune(isNoise ? hertz : hertz * (1 + voice.bright * envelope), voice.resonance);

    for (size_t i = start; i < std::min(start + Block, samples.size()); ++i) {
      float value = first.Next(voice, hertz / Rate, voice.fm * envelope);
      if (voice.detune != 0) {
        value = (value + second.Next(voice, hertz * detune / Rate, voice.fm * envelope)) * 0.6f;
      }
      if (isNoise || voice.bright > 0) value = filter.Next(value, voice.wave == EWave::Hiss);
      if (voice.drive > 0) value = std::tanh(value * (1 + voice.drive));
      level += slope;
      samples[i] = value * level * voice.gain;
    }
  }
  return samples;
}

void MixTrack(const SoundTrack& track, Samples& dry, Samples& send) {
  // Music repeats itself, so most notes have been rendered before.
  std::map<std::pair<float, size_t>, Samples> rendered;
  for (const SoundNote& note : track.notes) {
    // The voice is the same for the whole track, and velocity is applied only while mixing, so a
    // loud and a soft note of the same pitch and length share one rendering.
    Samples& samples = rendered[{note.pitch, ToSamples(note.length)}];
    if (samples.empty()) {
      samples = RenderNote(track.voice, note.pitch, static_cast<float>(note.length));
    }
    // Wrapping carries what rings past the end of a loop to its start. The buffer must not be
    // empty, which Render makes sure of.
    size_t position = ToSamples(note.start) % dry.size();
    for (const float sample : samples) {
      dry[position] += sample * note.velocity;
      send[position] += sample * note.velocity * track.voice.echo;
      if (++position == dry.size()) position = 0;
    }
  }
}

/// Adds the echo and takes out rumble. A loop is gone through twice, so that its start hears what
/// its end left ringing.
Samples ApplyRoom(const SoundRecipe& recipe, const Samples& dry, const Samples& send) {
  Samples output(dry.size());
  Samples line(ToSamples(recipe.echoSeconds));
  size_t head = 0;
  float echo = 0, rumble = 0;
  // The second pass overwrites the output of the first; what it needs from it is the state left in
  // the delay line, the echo and the rumble.
  for (int pass = recipe.loopSeconds > 0 ? 2 : 1; pass > 0; --pass) {
    for (size_t i = 0; i < dry.size(); ++i) {
      // The slot is read before it is overwritten, so a sound comes back after one full trip round
      // the line.
      echo += (line[head] - echo) * EchoDamping;
      line[head] = send[i] + echo * recipe.echoFeedback;
      if (++head == line.size()) head = 0;
      // Follows only what lies below about 25 Hz, which is then subtracted.
      rumble += (dry[i] + echo - rumble) * (2 * Pi * RumbleHertz / Rate);
      output[i] = dry[i] + echo - rumble;
    }
  }
  return output;
}

void FadeEnd(Samples& samples) {
  const size_t count = std::min(ToSamples(EndFadeSeconds), samples.size());
  // Counts back from the last sample, which becomes 0, so the clip does not end in a click.
  for (size_t i = 0; i < count; ++i) {
    samples[samples.size() - 1 - i] *= static_cast<float>(i) / count;
  }
}

void Normalize(Samples& samples) {
  // Starts above 0 so that a silent clip is not divided by zero.
  float peak = 1e-6f;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  for (float& sample : samples) sample *= Peak / peak;
}

}  // namespace

Samples Render(const SoundRecipe& recipe) {
  Samples dry(ToSamples(recipe.Length())), send(dry.size());
  if (dry.empty()) return dry;
  for (const SoundTrack& track : recipe.tracks) MixTrack(track, dry, send);
  Samples output = ApplyRoom(recipe, dry, send);
  // A loop is left unfaded, as the fade would be heard as a gap at every turn.
  if (recipe.loopSeconds == 0) FadeEnd(output);
  Normalize(output);
  return output;
}

}  // namespace Velmora::Synthesizer
