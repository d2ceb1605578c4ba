// Text in a rectangle: white, bold and outlined unless told otherwise, and shrunk when too long.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace Velmora {

class Text : public Graphic {
 public:
  using Localizer = std::function<std::string(const std::string& key)>;

  /// What turns keys into texts. Without one a key shows as itself.
  static void SetLocalizer(Localizer localizer);
  /// The text of a key in the player's language, as a text with that key shows it.
  static std::string Localize(const std::string& key);
  /// Has every text with a key look it up again, for when the tables have changed.
  static void Relocalize();

  const std::string& GetText() const { return _text; }
  /// Forgets the key.
  void SetText(std::string text);
  void SetKey(std::string key);

  /// The size before any shrinking.
  float FontSize() const { return _style.size; }
  void SetFontSize(float size);
  ETextAlign Alignment() const { return _style.align; }
  void SetAlignment(ETextAlign align) { _style.align = align; }
  Color OutlineColor() const { return _outlineColor; }
  void SetOutlineColor(Color color) { _outlineColor = color; }

  /// On one line, and wrapped at the present width.
  float PreferredWidth() const;
  float PreferredHeight() const;
  /// Where the caret before the byte `offset` stands, around the pivot.
  Rect CaretAt(size_t offset);
  /// What the letters cover, around the pivot.
  Rect InkRect();

  void BindFields(Fields& fields) override;
  void Draw(DrawList& list, const Affine& toWorld, const Rect& rect, Color color) override;
  std::optional<float> ContentSide(int axis) const override;

 protected:
  void OnAttach() override;
  void OnEnable() override;

 private:
  void Show(std::string text);
  void LookUpKey();
  void Shape();
  float Outline() const;
  /// The style that the letters are laid out in: with room for the outline between words.
  TextStyle SpacedStyle() const;

  std::string _text, _key;
  TextStyle _style;
  /// The smallest size to shrink to, and the outline's reach; both follow the size unless given.
  std::optional<float> _minFontSize, _outline;
  Color _outlineColor = TextPaint{}.outlineColor;
  Vec2 _shadow{};
  Color _shadowColor = TextPaint{}.shadowColor;
  TextLayout _layout;
};

}  // namespace Velmora
