// Text broken into lines and placed in a box, ready to draw every frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "engine/render/Letters.h"

namespace Velmora {

class DrawList;

enum class ETextAlign { Left, Center, Right };
enum class ETextVerticalAlign { Top, Middle, Bottom };

/// What decides where the letters go.
struct TextStyle {
  float size = 28;
  /// Above zero, text that overflows its box shrinks, down to this size.
  float minSize = 0;
  /// A factor on the usual distance between lines.
  float lineSpacing = 1;
  /// Added to each space. An outline reaches into the space on both sides, so outlined words
  /// run together unless their spaces grow with it.
  float wordGap = 0;
  ETextAlign align = ETextAlign::Center;
  ETextVerticalAlign verticalAlign = ETextVerticalAlign::Middle;
  bool bold = true;
  bool wrap = false;
  /// Obeys <color=#rrggbb[aa]> and <size=N>. Never for text that a player wrote.
  bool rich = false;
  /// Unwrapped text still too wide for its box at the smallest size keeps only the letters that
  /// fit with "..." after them, as a name does in a narrow strip.
  bool cuts = false;

  bool operator==(const TextStyle&) const = default;
};

/// What can change without laying the text out again.
struct TextPaint {
  /// Its alpha also fades the outline, the shadow and tagged colours.
  Color color;
  /// How far the outline reaches beyond the letters; shrinks with the text.
  float outline = 0;
  Color outlineColor = Color::FromHex(0x140d38);
  /// The shadow's offset; zero for none.
  Vec2 shadow{};
  Color shadowColor{0, 0, 0, 0.5f};
};

class TextLayout {
 public:
  /// The size that `text` takes unshrunk, when wrapped at `width` (zero: never).
  static Vec2 Measure(std::string_view text, const TextStyle& style, float width = 0);
  /// How often this process has laid out or measured text.
  static int64_t ShapeCount();

  /// Does nothing when nothing has changed. A box side of zero sets no limit.
  void Set(std::string_view text, const TextStyle& style, Vec2 box);

  /// Of the text as placed.
  Vec2 Size() const { return _bounds.Size(); }
  /// The same, from the bottom left of the box.
  Rect Bounds() const { return _bounds; }
  /// The font size after shrinking.
  float FontSize() const { return _style.size * _shrink; }
  int LineCount() const { return _lineCount; }
  /// The text without its tags, with a newline wherever a line ends.
  std::string Lines() const;
  /// The caret before the byte `offset` of the text: no width, a line high, and measured from the
  /// bottom left of the box.
  Rect CaretAt(size_t offset) const;

  /// `boxMin` is the bottom left of the box in the local space of `toWorld`.
  void Draw(DrawList& list, const Affine& toWorld, Vec2 boxMin, const TextPaint& paint) const;

 private:
  void Place(const std::vector<TextLine>& lines);
  /// Keeps the most letters that fit across `width` (unshrunk) with "..." after them.
  void CutToWidth(float width);

  std::string _text;
  TextStyle _style;
  Vec2 _box{};
  std::vector<Letter> _letters;
  /// The size of the largest letter, before any shrinking.
  float _largestSize = 0;
  Rect _bounds;
  /// Where the letter after the last would go.
  Vec2 _end{};
  float _shrink = 1;
  int _lineCount = 0;
  /// Pixels a unit when last drawn: text that keeps its scale gets glyphs of exactly that size.
  mutable float _lastScale = 0;
};

}  // namespace Velmora
