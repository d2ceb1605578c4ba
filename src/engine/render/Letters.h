// The first two steps of laying out text: reading it as measured letters, and breaking those
// into lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/Geometry.h"

namespace Velmora {

struct TextStyle;

struct Letter {
  char32_t code = 0;
  /// Of its first byte in the text.
  uint32_t offset = 0;
  /// Before any shrinking.
  float size = 0, advance = 0;
  /// Given by a tag.
  std::optional<Color> color;
  int line = 0;
  /// On the baseline, from the bottom left of the box.
  Vec2 position{};
};

struct TextLine {
  size_t begin = 0, end = 0;
  /// Without the spaces at which it was wrapped.
  float width = 0;
  /// Of its largest letter.
  float size = 0;
  /// It had to end in the middle of a word.
  bool splitsWord = false;
};

std::vector<Letter> ReadLetters(std::string_view text, const TextStyle& style);

/// At least one line, empty ones being of `emptySize`. A `width` of zero wraps nothing.
std::vector<TextLine> BreakLines(std::span<const Letter> letters, float width, float emptySize);

}  // namespace Velmora
