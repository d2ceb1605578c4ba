#include "engine/render/TextLayout.h"

#include "base/Text.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlyphCache.h"

namespace Velmora {
namespace {

// As shares of the font size.
constexpr float LineHeight = 1.25f;
constexpr float BaselineDepth = 1;
/// The blank above and below the letters, which may stick out of a box.
constexpr float LineBlank = 0.25f;

/// No glyph strays further than this many times its size from its pen.
constexpr float GlyphReach = 2;

constexpr float ShrinkStep = 0.96f;
constexpr float FitSlack = 0.01f;

int64_t shapeCount = 0;

Vec2 ExtentOf(const std::vector<TextLine>& lines, const TextStyle& style) {
  Vec2 extent{};
  for (const TextLine& line : lines) {
    extent.x = std::max(extent.x, line.width);
    extent.y += line.size * LineHeight * (&line == &lines.back() ? 1 : style.lineSpacing);
  }
  return extent;
}

bool FitsAcross(const std::vector<TextLine>& lines, const TextStyle& style, float width) {
  return width <= 0 || ExtentOf(lines, style).x - FitSlack <= width;
}

bool Fits(const std::vector<TextLine>& lines, const TextStyle& style, Vec2 box) {
  const Vec2 extent = ExtentOf(lines, style) - Vec2(0, style.size * LineBlank) - FitSlack;
  return (box.x <= 0 || extent.x <= box.x) && (box.y <= 0 || extent.y <= box.y) &&
         std::ranges::none_of(lines, &TextLine::splitsWord);
}

/// Draws a text's letters, once for each of shadow, outline and face.
struct LetterPainter {
  DrawList& list;
  std::span<const Letter> letters;
  bool bold;
  /// From the box, whose bottom left is the origin.
  Affine toScreen;
  /// Glyph pixels a unit.
  float resolution;
  float shrink;
  /// Glyph pixels fall exactly on screen pixels.
  bool isExact;
  /// How far on screen, along each axis, a unit of the box reaches at most.
  Vec2 spread = glm::abs(toScreen.xAxis) + glm::abs(toScreen.yAxis);

  void Draw(Color color, float outline, Vec2 offset, bool obeysTags) const {
    if (!(color.a > 0)) return;
    const uint32_t packed = PackColor(color);
    for (const Letter& letter : letters) {
      if (letter.code <= ' ' || !MayShow(letter, outline, offset)) continue;
      const CachedGlyph& glyph = GlyphCache::Get(
          letter.code, bold, letter.size * shrink * resolution, outline * shrink * resolution);
      if (!glyph.region.texture) continue;
      const bool isTagged = obeysTags && letter.color;
      Add(glyph, letter.position + offset,
          isTagged ? PackColor(letter.color->WithAlpha(letter.color->a * color.a)) : packed);
    }
  }

  /// False when no part of the letter can fall inside the clip: a line far longer than its box
  /// would otherwise cost a glyph and a quad for every letter, every frame.
  bool MayShow(const Letter& letter, float outline, Vec2 offset) const {
    const Vec2 pen = toScreen.Apply(letter.position + offset);
    // A glyph keeps well within its reach of the pen; a pixel more covers the rounding.
    const Vec2 reach = (letter.size * GlyphReach + outline) * shrink * spread + 1.f;
    return list.Overlaps(pen - reach, pen + reach);
  }

  void Add(const CachedGlyph& glyph, Vec2 position, uint32_t color) const {
    Vec2 pen = toScreen.Apply(position);
    // Rounded apart from the origin, so that the letters of moving text keep their distances.
    if (isExact) pen = glm::round(toScreen.origin) + glm::round(toScreen.ApplyToVector(position));
    const Affine fromGlyph{toScreen.xAxis / resolution, -toScreen.yAxis / resolution, pen};
    Vertex* vertex = list.AddQuad(glyph.region.texture, EBlend::Alpha);
    for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
      *vertex++ = {fromGlyph.Apply(glyph.corner + glyph.size * corner), color,
                   glyph.region.uvTopLeft + glyph.region.uvSize * corner};
    }
  }
};

/// Text that is changing size makes do with glyphs of a few sizes, each twice the last.
float RoughResolution(float scale) {
  const float base = TextureAtlas::Instance().BaseScale();
  return base * std::exp2(std::clamp(std::round(std::log2(scale / base) + 0.2f), -1.f, 2.f));
}

}  // namespace

Vec2 TextLayout::Measure(std::string_view text, const TextStyle& style, float width) {
  ++shapeCount;
  return ExtentOf(BreakLines(ReadLetters(text, style), width, style.size), style);
}

int64_t TextLayout::ShapeCount() { return shapeCount; }

void TextLayout::Set(std::string_view text, const TextStyle& style, Vec2 box) {
  if (_lineCount > 0 && text == _text && style == _style && box == _box) return;
  ++shapeCount;
  _text = text;
  _style = style;
  _box = box;
  _letters = ReadLetters(text, style);
  _largestSize = _letters.empty() ? 0 : std::ranges::max(_letters, {}, &Letter::size).size;

  const float smallest = style.minSize > 0 ? style.minSize / style.size : 1;
  for (_shrink = 1;; _shrink = std::max(smallest, _shrink * ShrinkStep)) {
    const auto lines = BreakLines(_letters, style.wrap ? box.x / _shrink : 0, style.size);
    if (!(_shrink > smallest && smallest > 0) || Fits(lines, style, box / _shrink)) {
      if (!style.cuts || style.wrap || FitsAcross(lines, style, box.x / _shrink)) {
        return Place(lines);
      }
      CutToWidth(box.x / _shrink);
      return Place(BreakLines(_letters, 0, style.size));
    }
  }
}

void TextLayout::CutToWidth(float width) {
  const auto cut = [&](size_t kept) {
    const size_t end = kept < _letters.size() ? _letters[kept].offset : _text.size();
    // Dots or a space where the cut falls would run into the dots that follow.
    return ReadLetters(TrimEnd(std::string_view(_text).substr(0, end), ". ") + "...", _style);
  };
  const auto fits = [&](const std::vector<Letter>& letters) {
    return FitsAcross(BreakLines(letters, 0, _style.size), _style, width);
  };
  // The most letters kept that fit, found by halving: fewer letters never take more room.
  size_t fitting = 0;
  for (size_t tooMany = _letters.size(); tooMany - fitting > 1;) {
    const size_t kept = (fitting + tooMany) / 2;
    (fits(cut(kept)) ? fitting : tooMany) = kept;
  }
  _letters = cut(fitting);
  _largestSize = _letters.empty() ? 0 : std::ranges::max(_letters, {}, &Letter::size).size;
}

void TextLayout::Place(const std::vector<TextLine>& lines) {
  // Both enumerations list the start, the middle and the end.
  const float across = static_cast<float>(_style.align) / 2;
  const float down = static_cast<float>(_style.verticalAlign) / 2;
  const Vec2 size = ExtentOf(lines, _style) * _shrink;
  _lineCount = static_cast<int>(lines.size());
  float top = _box.y - (_box.y - size.y) * down;
  _bounds = {(_box.x - size.x) * across, top - size.y, size.x, size.y};

  for (int number = 0; number < _lineCount; ++number) {
    const TextLine& line = lines[number];
    _end = {(_box.x - line.width * _shrink) * across, top - line.size * _shrink * BaselineDepth};
    for (size_t i = line.begin; i < line.end; ++i) {
      _letters[i].line = number;
      _letters[i].position = _end;
      _end.x += _letters[i].advance * _shrink;
    }
    top -= line.size * _shrink * LineHeight * _style.lineSpacing;
  }
}

std::string TextLayout::Lines() const {
  std::string text;
  int line = 0;
  for (const Letter& letter : _letters) {
    for (; line < letter.line; ++line) text = TrimEnd(text, " ") + '\n';
    if (letter.code != '\n') text += ToUtf8(letter.code);
  }
  return text;
}

Rect TextLayout::CaretAt(size_t offset) const {
  const auto next = std::ranges::lower_bound(_letters, offset, {}, &Letter::offset);
  const Vec2 pen = next == _letters.end() ? _end : next->position;
  return {pen.x, pen.y - FontSize() * (LineHeight - BaselineDepth), 0, FontSize() * LineHeight};
}

void TextLayout::Draw(DrawList& list, const Affine& toWorld, Vec2 boxMin,
                      const TextPaint& paint) const {
  if (_letters.empty() || !(paint.color.a > 0)) return;
  const Affine toScreen = list.View() * toWorld * Affine{.origin = boxMin};
  const float scale = std::max(glm::length(toScreen.xAxis), glm::length(toScreen.yAxis));
  const float lastScale = std::exchange(_lastScale, scale);
  const Vec2 margin = paint.outline + glm::abs(paint.shadow) + FontSize() * LineBlank;
  const Rect area =
      toScreen.Bounds(Rect::FromCorners(_bounds.Min() - margin, _bounds.Max() + margin));
  if (toScreen.Determinant() == 0 || !list.Overlaps(area.Min(), area.Max())) return;

  const bool isSteady = lastScale == 0 || std::abs(scale - lastScale) < scale * 1e-5f;
  const float largest = _largestSize * _shrink;
  const float resolution =
      std::min(isSteady ? scale : RoughResolution(scale), GlyphCache::LargestSize / largest);
  const bool isUpright = toScreen.xAxis.y == 0 && toScreen.yAxis.x == 0;
  const LetterPainter painter{
      list, _letters, _style.bold, toScreen, resolution, _shrink, isUpright && resolution == scale};

  // What lies behind fading letters shows through them, so it has to fade faster.
  const Color fade{1, 1, 1, paint.color.a * paint.color.a};
  if (paint.shadow != Vec2(0)) {
    painter.Draw(paint.shadowColor * fade, paint.outline, paint.shadow, false);
  }
  if (paint.outline > 0) painter.Draw(paint.outlineColor * fade, paint.outline, {}, false);
  painter.Draw(paint.color, 0, {}, true);
}

}  // namespace Velmora
