/*
 * Parses recipe text line by line into tracks of timed notes. The first word of a line is its
 * command: voice lines shape named players, and a play line copies its player's voice into a new
 * track and fills it with notes. Beats turn into seconds as each line is read, so a tempo line
 * affects only the loop, echo and play lines after it. A bad line throws at once, with the file
 * and line number being read.
 */
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <span>

#include "base/Text.h"

namespace Velmora {
namespace {

constexpr double MaxSeconds = 180;
constexpr int BeatsPerBar = 4;
// How many echo delays Length leaves after a note's release; repeats later than that are cut off.
constexpr int EchoesInTail = 4;
constexpr float SoftVelocity = 0.5f;

struct VoiceSetting {
  std::string_view name;
  float SoundVoice::* field;
  double min, max;
};

// Both ends of a range are allowed. Attack, decay, release and bendTime start above 0 because the
// synthesizer divides by them.
constexpr VoiceSetting VoiceSettings[] = {
    {"gain", &SoundVoice::gain, 0, 8},
    {"attack", &SoundVoice::attack, 0.0005, 5},
    {"decay", &SoundVoice::decay, 0.001, 20},
    {"sustain", &SoundVoice::sustain, 0, 1},
    {"release", &SoundVoice::release, 0.002, 5},
    {"bend", &SoundVoice::bend, -72, 72},
    {"bendTime", &SoundVoice::bendTime, 0.001, 5},
    {"glide", &SoundVoice::glide, -72, 72},
    {"vibrato", &SoundVoice::vibrato, 0, 24},
    {"tremolo", &SoundVoice::tremolo, 0, 1},
    {"rate", &SoundVoice::rate, 0, 200},
    {"fm", &SoundVoice::fm, 0, 20},
    {"ratio", &SoundVoice::ratio, 0, 20},
    {"detune", &SoundVoice::detune, -24, 24},
    {"bright", &SoundVoice::bright, 0, 64},
    {"resonance", &SoundVoice::resonance, 0, 0.95},
    {"drive", &SoundVoice::drive, 0, 20},
    {"echo", &SoundVoice::echo, 0, 1},
};

using Words = std::span<const std::string>;

class Parser {
 public:
  explicit Parser(const SoundRecipe::Reader& reader) : _reader(reader) {}

  void ReadFile(std::string_view text, const std::string& file) {
    int number = 0;
    for (const std::string& line : Split(text, '\n')) {
      _place = fmt::format("{}:{}", file, ++number);
      const std::vector<std::string> words = SplitNonEmpty(Trim(line), ' ');
      // Only a first word that starts with # makes a comment, so the sharp in C#4 further along a
      // line is still a note.
      if (!words.empty() && !words[0].starts_with('#')) ReadLine(words[0], Words(words).subspan(1));
    }
  }

  SoundRecipe recipe;

 private:
  /// A voice, and the beat at which its next line goes on.
  struct Player {
    SoundVoice voice;
    double beat = 0;
  };

  [[noreturn]] void Fail(const std::string& cause) const {
    throw SoundRecipe::Error(_place + ": " + cause);
  }

  double Number(const std::string& text, double min, double max) const {
    const std::optional<double> value = ParseDouble(text);
    if (!value || *value < min || *value > max) {
      Fail(fmt::format("'{}' is not a number from {:g} to {:g}", text, min, max));
    }
    return *value;
  }

  float Pitch(std::string_view text) const {
    // The position in this string is the number of semitones above C: D is at 2, F at 5, B at 11.
    const size_t semitone = std::string_view("C D EF G A B").find(text.substr(0, 1));
    const std::string_view accidental = text.size() == 3 ? text.substr(1, 1) : "";
    const int shift = accidental == "#" ? 1 : accidental == "b" ? -1 : 0;
    // Empty text is turned away first, since substr(1) would throw std::out_of_range on it instead
    // of a recipe error.
    const auto octave = text.empty() ? std::nullopt : ParseInt(text.substr(shift ? 2 : 1));
    if (semitone == std::string_view::npos || !octave || *octave < 0 || *octave > 9) {
      Fail(fmt::format("'{}' is not a note", text));
    }
    // A4 gives (4 + 1) * 12 + 9 = 69, and Bb3 gives (3 + 1) * 12 + 11 - 1 = 58.
    return static_cast<float>((*octave + 1) * 12 + static_cast<int>(semitone) + shift);
  }

  void ReadLine(const std::string& command, Words words) {
    if (words.empty()) Fail(command + " needs a value");
    if (command == "name") {
      recipe.name = words[0];
    } else if (command == "tempo") {
      _beatSeconds = 60 / Number(words[0], 20, 600);
    } else if (command == "loop") {
      // Given in beats but capped in seconds: at tempo 120 a beat lasts 0.5 s, so 360 beats are
      // the most.
      recipe.loopSeconds = Number(words[0], 1, MaxSeconds / _beatSeconds) * _beatSeconds;
    } else if (command == "echo" && words.size() == 2) {
      recipe.echoSeconds = Number(words[0], 0.01, 2) * _beatSeconds;
      // Kept below 1 so that the repeats die away.
      recipe.echoFeedback = static_cast<float>(Number(words[1], 0, 0.8));
    } else if (command == "use") {
      Use(words[0]);
    } else if (command == "voice") {
      for (const std::string& setting : words.subspan(1)) Apply(_players[words[0]].voice, setting);
    } else if (command == "play") {
      Play(words[0], words.subspan(1));
    } else {
      Fail("unknown line '" + command + "'");
    }
  }

  // The used text runs through this same parser, so its voices, tempo and tracks stay in force
  // afterwards. The flag allows one level only, which also rules out a file that uses itself
  // without end.
  void Use(const std::string& name) {
    if (std::exchange(_isInUsedFile, true)) Fail("a used file cannot use another");
    const std::optional<std::string> text = _reader ? _reader(name) : std::nullopt;
    if (!text) Fail("cannot read " + name);
    ReadFile(*text, name);
    _isInUsedFile = false;
  }

  void Apply(SoundVoice& voice, const std::string& setting) const {
    const std::vector<std::string> parts = Split(setting, '=');
    const std::string &name = parts.front(), &value = parts.back();
    const auto* known = std::ranges::find(VoiceSettings, name, &VoiceSetting::name);
    if (known != std::end(VoiceSettings)) {
      voice.*known->field = static_cast<float>(Number(value, known->min, known->max));
    } else if (name == "note") {
      voice.note = Pitch(value);
    } else if (const auto wave = EnumFromName<EWave>(value, true); wave && name == "wave") {
      voice.wave = *wave;
    } else {
      Fail("unknown setting '" + setting + "'");
    }
  }

  // Words with "=" are options up to the first word without one; the rest are steps. The beat
  // belongs to the player, so a further line for the same voice goes on where this one stops,
  // unless "at" moves it.
  void Play(const std::string& name, Words words) {
    if (!_players.contains(name)) Fail("unknown voice '" + name + "'");
    Player& player = _players.at(name);
    // A copy, so settings on this line leave the named voice as it was.
    SoundTrack track{player.voice};
    double step = 0.5;
    int times = 1;
    float transpose = 0;
    for (; !words.empty() && Contains(words[0], "="); words = words.subspan(1)) {
      const std::vector<std::string> parts = Split(words[0], '=');
      if (parts[0] == "at") {
        player.beat = Number(parts[1], 0, 2000);
      } else if (parts[0] == "step") {
        step = Number(parts[1], 0.001, 64);
      } else if (parts[0] == "times") {
        times = TruncateToInt(Number(parts[1], 1, 256));
      } else if (parts[0] == "transpose") {
        transpose = static_cast<float>(Number(parts[1], -48, 48));
      } else {
        Apply(track.voice, words[0]);
      }
    }

    // AddNotes moves the beat along, so each round starts where the one before ended.
    for (int round = 0; round < times; ++round) AddNotes(track, words, step, player.beat);
    for (SoundNote& note : track.notes) note.pitch += transpose;
    const double limit = recipe.loopSeconds > 0 ? recipe.loopSeconds : MaxSeconds;
    // This checks where the steps end, rests included, but not the release or echo after them. A
    // loop counts only if its line came earlier. The small allowance absorbs rounding from adding
    // up steps.
    if (player.beat * _beatSeconds > limit + 1e-6) Fail("the line runs past the end");
    recipe.tracks.push_back(std::move(track));
  }

  void AddNotes(SoundTrack& track, Words steps, double step, double& beat) const {
    const double seconds = step * _beatSeconds;
    // The notes from here on are still held.
    size_t held = track.notes.size();
    for (const std::string& word : steps) {
      if (word == "|") {
        // Bars count from beat 0, not from the start of the line. The remainder is taken to the
        // nearest multiple, so a sum just short of a bar, such as 7.9999, passes like one just
        // over it.
        if (std::abs(std::remainder(beat, BeatsPerBar)) > 1e-3) Fail("a bar is not four beats");
        continue;
      }
      // A "-" leaves this mark alone, so the latest notes grow by one more step, even across a
      // "|". Any other word, a rest included, ends them. A "-" that opens a round holds nothing
      // and is silent.
      if (word != "-") held = track.notes.size();
      if (word == "x" || word == "o") {
        track.notes.push_back(
            {beat * _beatSeconds, 0, track.voice.note, word == "x" ? 1 : SoftVelocity});
      } else if (word != "-" && word != ".") {
        for (const std::string& name : Split(word, '+')) {
          track.notes.push_back({beat * _beatSeconds, 0, Pitch(name), 1});
        }
      }
      // Notes begin with length 0 and get their first step here too. At tempo 120 with step 0.5 a
      // step lasts 0.25 s, so "C4+E4 - -" makes two notes of 0.75 s.
      for (size_t i = held; i < track.notes.size(); ++i) track.notes[i].length += seconds;
      beat += step;
    }
  }

  // Only a reference, so the reader must outlive the parser.
  const SoundRecipe::Reader& _reader;
  std::map<std::string, Player> _players;
  std::string _place;
  double _beatSeconds = 1;
  bool _isInUsedFile = false;
};

}  // namespace

SoundRecipe SoundRecipe::Parse(std::string_view text, const std::string& file,
                               const Reader& reader) {
  Parser parser(reader);
  // Set before reading, so that a name line replaces it.
  parser.recipe.name = std::filesystem::path(file).stem().string();
  parser.ReadFile(text, file);
  // A note always gives a length above 0 through its release, and so does a loop without notes;
  // only a recipe with neither ends here.
  if (parser.recipe.Length() == 0) throw Error(file + ": it plays nothing");
  return std::move(parser.recipe);
}

double SoundRecipe::Length() const {
  if (loopSeconds > 0) return loopSeconds;
  double length = 0;
  for (const auto& [voice, notes] : tracks) {
    // With the default release and echo delay, a note from 1 s to 1.5 s on a voice with echo ends
    // at 1.5 + 0.05 + 4 * 0.11 = 1.99 s.
    const double tail = voice.release + (voice.echo > 0 ? EchoesInTail * echoSeconds : 0);
    for (const SoundNote& note : notes) length = std::max(length, note.start + note.length + tail);
  }
  return length;
}

}  // namespace Velmora
