/*
 * Lays out a string of digits as a row of pooled sprites under a child node. SetText matches the
 * number of glyphs to the text, Draw places their sprites from left to right, and UpdateScale
 * shrinks and shifts the child so that the row sits centred. Glyphs are borrowed from
 * SpriteAtlasFontManager and go back when the text shortens or is cleared. The child is made in
 * OnAttach, which has to run before a text, size or prefix is set.
 */
#include "game/ui/SpriteAtlasFont.h"

#include <algorithm>

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/ui/SpriteAtlasFontManager.h"

namespace Lumaris {
namespace {

// Whole pixels only: a glyph 30.7 wide moves the next one on by 30.
int AdvanceOf(const SpriteRenderer& glyph) { return TruncateToInt(glyph.GetSprite().Size().x); }

}  // namespace

void SpriteAtlasFont::BindFields(Fields& fields) {
  BIND_OPTIONAL(text, spriteAtlasPrefix, fontSize, bestFit, bestFitMaxSize);
}

void SpriteAtlasFont::OnAttach() { _container = Node::Create("renderer_container", GetNode()); }

// There is one glyph for each byte before Draw runs, as Draw indexes `_renderer` by the position
// in the text. An empty text gives every glyph back.
void SpriteAtlasFont::SetText(std::string value) {
  text = IsNullOrEmpty(value) ? std::string() : std::move(value);
  MatchGlyphCount(text.size());
  if (!text.empty()) Draw();
}

// Glyphs already shown keep their sprites until the next SetText; only the scale follows at once.
void SpriteAtlasFont::SetSpriteAtlasPrefix(std::string prefix) {
  if (IsNullOrEmpty(prefix)) return;
  spriteAtlasPrefix = std::move(prefix);
  SetFontSize(TruncateToInt(SpriteAtlasFontManager::Instance()->GetSizeInfo(spriteAtlasPrefix).y));
}

void SpriteAtlasFont::SetFontSize(int size) {
  fontSize = size;
  UpdateScale();
}

void SpriteAtlasFont::SetTextColor(Color color) {
  _textColor = color;
  for (const Ref<SpriteRenderer>& glyph : _renderer) glyph->SetColor(color);
}

void SpriteAtlasFont::SetAlpha(float value) {
  for (const Ref<SpriteRenderer>& glyph : _renderer) glyph->SetAlpha(value);
}

void SpriteAtlasFont::Fade(float value, float seconds) {
  for (const Ref<SpriteRenderer>& glyph : _renderer) TweenAlpha(glyph, value, seconds);
}

void SpriteAtlasFont::SetSortingOrder(int order) {
  _sortingOrder = order;
  for (const Ref<SpriteRenderer>& glyph : _renderer) glyph->SetSortingOrder(order);
}

void SpriteAtlasFont::Clear() {
  // The list is emptied even when there is no manager to take the glyphs.
  const Ref<SpriteAtlasFontManager> manager = SpriteAtlasFontManager::Existing();
  for (const Ref<SpriteRenderer>& glyph : std::exchange(_renderer, {})) {
    if (manager) manager->PushRenderer(glyph);
  }
}

void SpriteAtlasFont::MatchGlyphCount(size_t count) {
  const Ref<SpriteAtlasFontManager> manager = SpriteAtlasFontManager::Instance();
  while (_renderer.size() < count) {
    const Ref<SpriteRenderer>& glyph = _renderer.emplace_back(manager->GetRenderer());
    // Pooled glyphs come as their last user left them.
    glyph->SetSortingOrder(_sortingOrder);
    const Ref<Node> node = glyph->GetNode();
    node->SetLayer(_container->Layer());
    node->SetParent(_container, false);
  }
  // Surplus glyphs leave from the end, so those that stay keep their places in the row.
  while (_renderer.size() > count) {
    _renderer.back()->SetActive(false);
    manager->PushRenderer(_renderer.back());
    _renderer.pop_back();
  }
}

void SpriteAtlasFont::Draw() {
  const Ref<SpriteAtlasFontManager> manager = SpriteAtlasFontManager::Instance();
  int left = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return;
    SpriteRenderer& glyph = *_renderer[i];
    glyph.SetSprite(manager->GetSprite(spriteAtlasPrefix, text[i]));
    glyph.SetColor(_textColor);
    // A glyph is placed by its centre: two that are 64 wide stand at 32 and 96.
    const float centre = static_cast<float>(left) + glyph.GetSprite().Size().x / 2;
    glyph.GetNode()->SetLocalPosition({centre, 0, 0});
    left += AdvanceOf(glyph);
  }
  UpdateScale();
}

// Three glyphs of 64 by 85 at font size 25 give a ratio of 25 / 85, about 0.29, and the row of 192
// shifts left by about 28. A best fit of 40 would give 40 / 192, about 0.21, and the smaller ratio
// wins.
void SpriteAtlasFont::UpdateScale() {
  const float width = GlyphsWidth();
  const float widest = static_cast<float>(bestFitMaxSize);
  float ratio = GetFontRatio();
  if (bestFit && widest < width) ratio = std::min(ratio, widest / width);
  _container->SetLocalScale(ratio);
  _container->SetLocalPosition({-0.5f * width * ratio, 0, 0});
}

float SpriteAtlasFont::Width() const { return GlyphsWidth() * _container->LocalScale().x; }

float SpriteAtlasFont::GlyphsWidth() const {
  float width = 0;
  for (const Ref<SpriteRenderer>& glyph : _renderer) width += static_cast<float>(AdvanceOf(*glyph));
  return width;
}

// The tallest glyph decides for the whole row, so the digits keep their proportions. Without
// glyphs it is 1.
float SpriteAtlasFont::GetFontRatio() const {
  const float tallest = static_cast<float>(fontSize);
  float ratio = 1;
  for (const Ref<SpriteRenderer>& glyph : _renderer) {
    const float height = glyph->GetSprite().Size().y;
    if (height > tallest) ratio = std::min(ratio, tallest / height);
  }
  return ratio;
}

}  // namespace Lumaris
