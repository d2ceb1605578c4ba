// A number over the match, made of one pooled sprite for each digit and centred on its node.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/Namespace.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class SpriteAtlasFont : public Component {
 public:
  const std::string& Text() const { return text; }
  /// Drawing stops at the first character that is no digit.
  void SetText(std::string value);

  const std::string& SpriteAtlasPrefix() const { return spriteAtlasPrefix; }
  /// Names the digit set of the next text, and makes that set's own height the font size.
  void SetSpriteAtlasPrefix(std::string prefix);

  int FontSize() const { return fontSize; }
  /// Of the drawn text, in its own units.
  float Width() const;
  /// Taller glyphs shrink to it; none grows.
  void SetFontSize(int size);

  // Also shrinks the next text to a width.
  bool BestFit() const { return bestFit; }
  void SetBestFit(bool fit) { bestFit = fit; }
  int BestFitMaxSize() const { return bestFitMaxSize; }
  void SetBestFitMaxSize(int width) { bestFitMaxSize = width; }

  Color TextColor() const { return _textColor; }
  void SetTextColor(Color color);
  // These two last until the next text is drawn.
  void SetAlpha(float value);
  void Fade(float value, float seconds);

  /// Puts the glyphs, now and to come, ahead of what shares their sorting layer.
  void SetSortingOrder(int order);

  /// Gives the glyphs back, and keeps the text.
  void Clear();

  void BindFields(Fields& fields) override;

 private:
  void OnAttach() override;
  void MatchGlyphCount(size_t count);
  void Draw();
  void UpdateScale();
  float GetFontRatio() const;
  /// Unscaled.
  float GlyphsWidth() const;

  std::string text;
  std::string spriteAtlasPrefix = "NotoSans";
  int fontSize = 25;
  bool bestFit = false;
  int bestFitMaxSize = 0;
  Ref<Node> _container;
  std::vector<Ref<SpriteRenderer>> _renderer;
  Color _textColor = Color::White();
  int _sortingOrder = 0;
};

}  // namespace Lumaris
