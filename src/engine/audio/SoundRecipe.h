// A sound effect or a piece of music, written as text. See docs/sound.md.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

/// For the two noises a note's pitch is that of their filter: low-pass and band-pass.
enum class EWave { Sine, Triangle, Saw, Square, Noise, Hiss };

/// An instrument. Times are seconds and intervals are semitones.
struct SoundVoice {
  EWave wave = EWave::Sine;
  float gain = 1;
  /// The note number that "x" and "o" play.
  float note = 60;

  float attack = 0.003f;
  /// The time in which the level falls two thirds of the way to `sustain`.
  float decay = 0.2f;
  float sustain = 0;
  float release = 0.05f;

  /// How far off its pitch a note starts, and how quickly it settles.
  float bend = 0;
  float bendTime = 0.03f;
  /// How far it moves, evenly, over its length.
  float glide = 0;
  float vibrato = 0;
  float tremolo = 0;
  /// Of vibrato and tremolo, in hertz.
  float rate = 5.5f;

  /// The depth of a modulator at `ratio` times the pitch. It fades with the note.
  float fm = 0;
  float ratio = 2;
  /// Adds a second oscillator this far above.
  float detune = 0;
  /// A low-pass filter at this multiple of the pitch, closing as the note fades. 0 is none.
  float bright = 0;
  float resonance = 0;
  float drive = 0;
  /// The share that goes to the echo.
  float echo = 0;
};

struct SoundNote {
  double start;
  double length;
  /// A note number: 69 is the A of 440 Hz.
  float pitch;
  float velocity;
};

struct SoundTrack {
  SoundVoice voice;
  std::vector<SoundNote> notes;
};

struct SoundRecipe {
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  /// Gives the text of the file that a "use" line names.
  using Reader = std::function<std::optional<std::string>(const std::string& name)>;

  /// `file` names the clip, unless the text does. Throws `Error` with the file, line and cause.
  static SoundRecipe Parse(std::string_view text, const std::string& file,
                           const Reader& reader = nullptr);

  /// In seconds, with room for the echo unless it loops.
  double Length() const;

  std::string name;
  std::vector<SoundTrack> tracks;
  /// Above 0, the clip is exactly this long, and what rings on past its end wraps to its start.
  double loopSeconds = 0;
  double echoSeconds = 0.11;
  float echoFeedback = 0.35f;
};

}  // namespace Velmora
