// Text in the world, in a box centred on its node.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace Velmora {

class WorldText : public TintedRenderer {
 public:
  void BindFields(Fields& fields) override;
  void Draw(DrawList& list, float alpha) override;

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  float FontSize() const { return _style.size; }
  void SetFontSize(float size) { _style.size = size; }
  /// The upright rectangle around the letters, in the world.
  Rect Bounds();

 private:
  std::string _text;
  TextStyle _style;
  TextPaint _paint;
  /// Zero aligns the text on the node itself.
  Vec2 _size{};
  TextLayout _layout;
};

}  // namespace Velmora
