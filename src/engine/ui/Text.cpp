/*
 * Holds a string, either set directly or looked up from a key, and measures and draws it in its
 * rectangle. Changes of content pass through `Show`, which marks the layout stale if the string
 * differs. The queries and `Draw` call `Shape` first, so `_layout` matches the present text, style
 * and box without a flag to maintain.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/render/TextFields.h"
#include "engine/scene/Scene.h"

namespace Velmora {
namespace {

// Shares of the font size.
constexpr float DefaultMinSize = 0.5f;
constexpr float DefaultOutline = 0.11f;

Text::Localizer localizer;

}  // namespace

void Text::SetLocalizer(Localizer value) {
  localizer = std::move(value);
  Relocalize();
}

std::string Text::Localize(const std::string& key) { return localizer ? localizer(key) : key; }

void Text::Relocalize() {
  // The inactive ones look their key up when they are next switched on.
  for (const Ref<Text>& text : Scene::FindAll<Text>()) text->LookUpKey();
}

void Text::BindFields(Fields& fields) {
  Graphic::BindFields(fields);
  BIND_OPTIONAL(_text, _key, _outline, _outlineColor, _shadow, _shadowColor);
  fields.Optional("minFont", _minFontSize);
  BindTextStyle(fields, _style);
}

void Text::OnAttach() {
  Graphic::OnAttach();
  LookUpKey();
}

void Text::OnEnable() { LookUpKey(); }

void Text::SetText(std::string text) {
  // With the key kept, the next `Relocalize` would replace this text.
  _key.clear();
  Show(std::move(text));
}

void Text::SetKey(std::string key) {
  _key = std::move(key);
  LookUpKey();
}

void Text::LookUpKey() {
  if (!_key.empty()) Show(Localize(_key));
}

void Text::Show(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  OwnRect().MarkLayoutStale();
}

void Text::SetFontSize(float size) {
  if (std::exchange(_style.size, size) != size) OwnRect().MarkLayoutStale();
}

// Rounded up, so that a box of this size never makes the text shrink or wrap.
float Text::PreferredWidth() const {
  return std::ceil(TextLayout::Measure(_text, SpacedStyle()).x);
}

// Wrapped text depends on the present width, so that must be settled before the height is asked
// for.
float Text::PreferredHeight() const {
  return std::ceil(
      TextLayout::Measure(_text, SpacedStyle(), _style.wrap ? OwnRect().Width() : 0).y);
}

std::optional<float> Text::ContentSide(int axis) const {
  return axis == 0 ? PreferredWidth() : PreferredHeight();
}

float Text::Outline() const { return _outline.value_or(_style.size * DefaultOutline); }

// Used for measuring and for shaping alike, so that a box of the preferred size fits what is
// drawn.
TextStyle Text::SpacedStyle() const {
  TextStyle style = _style;
  style.wordGap = Outline();
  return style;
}

void Text::Shape() {
  // Derived anew each time, so it follows `SetFontSize`: a size of 40 may shrink to 20 unless
  // `minFont` says otherwise.
  _style.minSize = _minFontSize.value_or(_style.size * DefaultMinSize);
  _layout.Set(_text, SpacedStyle(), glm::max(OwnRect().Size(), 0.f));
}

Rect Text::CaretAt(size_t offset) {
  Shape();
  Rect caret = _layout.CaretAt(offset);
  // The layout counts from the box's corner; adding the corner's local position makes it relative
  // to the pivot.
  caret.x += OwnRect().LocalRect().x;
  caret.y += OwnRect().LocalRect().y;
  return caret;
}

Rect Text::InkRect() {
  Shape();
  // Alignment values 0, 1 and 2 become shares 0, 0.5 and 1 of the free space, reversed vertically
  // because y points up. Letters 60 wide in a box of 100 start 20 in at a share of 0.5. The order
  // of the enumerators matters here.
  const Vec2 share{static_cast<int>(_style.align) / 2.f,
                   1 - static_cast<int>(_style.verticalAlign) / 2.f};
  const Rect box = OwnRect().LocalRect();
  const Vec2 min = box.Min() + (box.Size() - _layout.Size()) * share;
  return Rect::FromCorners(min, min + _layout.Size());
}

void Text::Draw(DrawList& list, const Affine& toWorld, const Rect& rect, Color color) {
  if (_text.empty()) return;
  Shape();
  _layout.Draw(list, toWorld, rect.Min(),
               {.color = color,
                .outline = Outline(),
                .outlineColor = _outlineColor,
                .shadow = _shadow,
                .shadowColor = _shadowColor});
}

}  // namespace Velmora
