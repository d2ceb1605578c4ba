/*
 * Turns text with optional tags into measured letters, then cuts those into lines. `ReadLetters`
 * makes a second pass for the advances, because each depends on the following letter, which may
 * stand behind a tag. `BreakLines` calls `TakeLine` repeatedly, each line starting where the last
 * one ended. The lines are index ranges that together cover all the letters, spaces and newlines
 * included.
 */
#include "engine/render/Letters.h"

#include "base/Text.h"
#include "engine/assets/ParseValue.h"
#include "engine/host/Font.h"
#include "engine/render/TextLayout.h"

namespace Velmora {
namespace {

constexpr float LargestTaggedSize = 400;
/// Text that was measured to fit must still fit after rounding.
constexpr float WidthSlack = 0.01f;
constexpr std::u32string_view NeverFirst =
    U"、。，．・：；？！ー々ゝゞヽヾ〜～…‥）」』】〕〉》］｝％ぁぃぅぇぉっゃゅょゎァィゥェォッャュ"
    U"ョヮヵヶ,.:;?!)]}%";
constexpr std::u32string_view NeverLast = U"（「『【〔〈《［｛([{";

/// The open <color> and <size> tags.
class Markup {
 public:
  explicit Markup(float baseSize) : _sizes{baseSize} {}

  /// Obeys the tag that `text` starts with and answers its length; 0 if it starts with none.
  size_t Take(std::string_view text) {
    const size_t end = text.starts_with('<') ? text.find('>') : std::string_view::npos;
    // A tag that is not understood counts as 0, so its characters show as ordinary text.
    return end != std::string_view::npos && Obey(text.substr(1, end - 1)) ? end + 1 : 0;
  }

  float Size() const { return _sizes.back(); }
  std::optional<Color> Tint() const { return _colors.back(); }

 private:
  bool Obey(std::string_view tag) {
    if (tag == "/color") return Close(_colors);
    if (tag == "/size") return Close(_sizes);
    // Without a `=`, `npos + 1` wraps to 0 and the whole tag is the value; the prefix checks below
    // then turn it down.
    const std::string value = TrimQuotation(tag.substr(tag.find('=') + 1));
    if (Color color; tag.starts_with("color=") && ParseValue(value, color)) {
      _colors.emplace_back(color);
      return true;
    }
    const std::optional<float> size = tag.starts_with("size=") ? ParseFloat(value) : std::nullopt;
    if (size) _sizes.push_back(Clamp(*size, 1.f, LargestTaggedSize));
    return size.has_value();
  }

  template <typename Stack>
  static bool Close(Stack& stack) {
    // The first entry stays, so `back()` is always valid and a surplus closing tag has no effect.
    if (stack.size() > 1) stack.pop_back();
    return true;
  }

  std::vector<float> _sizes;
  std::vector<std::optional<Color>> _colors{std::nullopt};
};

size_t LengthOfFirstCode(std::string_view text) {
  // Counts UTF-8 continuation bytes, those of the form 10xxxxxx. The answer is at least 1, so the
  // reading loop always advances.
  size_t length = 1;
  while (length < text.size() && (text[length] & 0xc0) == 0x80) ++length;
  return length;
}

bool IsSpace(char32_t code) { return code == ' ' || code == U'\u3000'; }

/// Japanese has no spaces and breaks between almost any two letters. Korean keeps its words.
bool BreaksFreely(char32_t code) {
  return (code >= 0x3000 && code <= 0x30ff) || (code >= 0x3400 && code <= 0x9fff) ||
         (code >= 0xff00 && code <= 0xff9f);
}

bool MayBreakBetween(char32_t before, char32_t after) {
  // Spaces stay with the word before them; the break comes after the last one.
  if (IsSpace(after)) return false;
  if (IsSpace(before) || (before == '-' && IsLetter(after))) return true;
  return (BreaksFreely(before) || BreaksFreely(after)) &&
         NeverFirst.find(after) == std::u32string_view::npos &&
         NeverLast.find(before) == std::u32string_view::npos;
}

/// The line that starts at `begin`; its newline or its last spaces belong to it.
TextLine TakeLine(std::span<const Letter> letters, size_t begin, float limit) {
  TextLine line{begin, begin};
  TextLine atLastBreak = line;
  float inkWidth = 0;
  for (size_t i = begin; i < letters.size(); ++i) {
    const Letter& letter = letters[i];
    if (i > begin && MayBreakBetween(letters[i - 1].code, letter.code)) {
      // `line` does not hold this letter yet, so it ends exactly at the break.
      atLastBreak = line;
      atLastBreak.width = inkWidth;
    }
    const bool hasInk = !IsSpace(letter.code) && letter.code != '\n';
    // The first letter is taken however narrow the limit, or `BreakLines` would never get on.
    // Spaces may hang over. With letters and spaces 10 wide and a limit of 50, "abc defg"
    // overflows at "e" and goes back to "abc ", of width 30.
    if (limit > 0 && i > begin && hasInk && line.width + letter.advance > limit + WidthSlack) {
      // Set after `atLastBreak` was copied, so only a line without an earlier break carries it.
      line.splitsWord = true;
      return atLastBreak.end > begin ? atLastBreak : line;
    }
    line.end = i + 1;
    line.size = std::max(line.size, letter.size);
    if (letter.code == '\n') break;
    line.width += letter.advance;
    if (hasInk) inkWidth = line.width;
  }
  return line;
}

}  // namespace

std::vector<Letter> ReadLetters(std::string_view text, const TextStyle& style) {
  std::vector<Letter> letters;
  Markup markup(style.size);
  for (size_t at = 0; at < text.size();) {
    if (const size_t tagLength = style.rich ? markup.Take(text.substr(at)) : 0) {
      at += tagLength;
      continue;
    }
    const size_t length = LengthOfFirstCode(text.substr(at));
    char32_t code = ToUtf32(text.substr(at, length))[0];
    if (code == '\t') code = ' ';
    if (code == '\n' || !IsControl(code)) {
      // The offset counts the bytes of tags too, so it fits the original text.
      letters.push_back({code, static_cast<uint32_t>(at), markup.Size(), 0, markup.Tint()});
    }
    at += length;
  }

  for (size_t i = 0; i < letters.size(); ++i) {
    // A newline keeps its advance of 0.
    if (letters[i].code == '\n') continue;
    const char32_t next = i + 1 < letters.size() ? letters[i + 1].code : 0;
    letters[i].advance = Font::Get(style.bold).Advance(letters[i].code, next) * letters[i].size;
    if (IsSpace(letters[i].code)) letters[i].advance += style.wordGap;
  }
  return letters;
}

std::vector<TextLine> BreakLines(std::span<const Letter> letters, float width, float emptySize) {
  std::vector<TextLine> lines;
  for (size_t begin = 0; begin < letters.size(); begin = lines.back().end) {
    lines.push_back(TakeLine(letters, begin, width));
  }
  // A final newline opens one more line: "a" and a newline give the ranges 0 to 2 and 2 to 2.
  if (letters.empty() || letters.back().code == '\n') {
    lines.push_back({letters.size(), letters.size(), 0, emptySize});
  }
  return lines;
}

}  // namespace Velmora
