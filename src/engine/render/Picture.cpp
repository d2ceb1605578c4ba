/*
 * Reads SVG and PNG sources and turns them into atlas regions at the resolution that is asked for.
 * The two factories check a source and keep it; pixels of an SVG are made later. `RegionFor` picks
 * a level by scale, adds its region on first use and forgets all regions when the atlas has a new
 * generation. The atlas gets a callback that holds a shared pointer to the picture, so a picture
 * must be owned by a `shared_ptr`, as the factories see to.
 */
#include "engine/render/Picture.h"

#include <pugixml.hpp>
#include <sstream>

#include "base/Log.h"

namespace Velmora {
namespace {

constexpr int BaseLevel = 2;
/// How far a level is stretched before the next one takes over.
constexpr float Stretch = 1.25f;
/// In a small window, the half pixel of blur that comes of lying between pixels shows. There a
/// picture at its own size already takes the next level.
constexpr float SmallWindowStretch = 0.95f;
/// A picture of more pixels is slow to rasterise, so it is not done again for a closer look.
constexpr float LargePicture = 640 * 640;
constexpr float LongestSide = 4000;

template <size_t Count>
bool ReadNumbers(pugi::xml_attribute attribute, std::array<float, Count>& numbers) {
  // A missing attribute is no error and leaves the defaults alone. One with too few numbers fails:
  // "1,2,3" will not do for a border of four.
  if (!attribute) return true;
  std::string text = attribute.value();
  std::ranges::replace(text, ',', ' ');
  std::istringstream stream(text);
  for (float& number : numbers) stream >> number;
  return !stream.fail();
}

void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
  node.remove_attribute(name);
  node.append_attribute(name) = value.c_str();
}

/// The rasteriser takes "0.5" in a gradient for pixels where it means half of the shape.
void SpellGradientsInPercent(pugi::xml_node parent) {
  for (pugi::xml_node node : parent.children()) {
    if (!std::string_view(node.name()).ends_with("Gradient")) {
      // Gradients may sit at any depth, for example inside groups or definitions.
      SpellGradientsInPercent(node);
      continue;
    }
    if (std::string_view(node.attribute("gradientUnits").value()) == "userSpaceOnUse") continue;
    const bool isRadial = std::string_view(node.name()) == "radialGradient";
    for (const char* name : {"cx", "cy", "r"}) {
      // The standard's defaults for a radial gradient, written out so that nothing depends on how
      // the rasteriser fills them in.
      if (isRadial && !node.attribute(name)) node.append_attribute(name) = "50%";
    }
    for (const char* name : {"x1", "y1", "x2", "y2", "cx", "cy", "r"}) {
      const pugi::xml_attribute attribute = node.attribute(name);
      if (!attribute || std::string_view(attribute.value()).ends_with('%')) continue;
      SetAttribute(node, name, fmt::format("{}%", attribute.as_float() * 100));
    }
    // It misplaces a focus, too.
    node.remove_attribute("fx");
    node.remove_attribute("fy");
  }
}

float ScaleOf(int level) {
  // With a base scale of 1 the five levels have 0.25, 0.5, 1, 2 and 4 pixels a unit.
  return std::ldexp(TextureAtlas::Instance().BaseScale(), level - BaseLevel);
}

}  // namespace

std::shared_ptr<Picture> Picture::FromSvg(std::string name, std::string svg) {
  pugi::xml_document document;
  if (!document.load_buffer(svg.data(), svg.size())) return nullptr;
  const pugi::xml_node root = document.child("svg");
  std::array<float, 4> viewBox{}, border{};
  std::array<float, 2> pivot{0.5f, 0.5f};
  if (!ReadNumbers(root.attribute("viewBox"), viewBox) ||
      !ReadNumbers(root.attribute("data-border"), border) ||
      !ReadNumbers(root.attribute("data-pivot"), pivot)) {
    return nullptr;
  }
  // The view box gives the size where width or height is missing. A document without an svg root
  // ends up with size zero and is refused below.
  const Vec2 size{root.attribute("width").as_float(viewBox[2]),
                  root.attribute("height").as_float(viewBox[3])};
  if (!(size.x > 0 && size.y > 0 && std::isfinite(size.x + size.y))) return nullptr;

  auto picture = std::make_shared<Picture>();
  picture->Name = std::move(name);
  picture->Size = size;
  picture->Pivot = {pivot[0], pivot[1]};
  picture->Border = {border[0], border[1], border[2], border[3]};
  // The presence of the attribute counts; its value is not read.
  picture->_tiles = root.attribute("data-tile");
  picture->_svg = std::move(svg);
  return picture;
}

std::shared_ptr<Picture> Picture::FromPng(std::string name, std::string_view bytes) {
  Bitmap bitmap = Bitmap::FromPng(bytes);
  if (bitmap.IsEmpty() || std::max(bitmap.Width(), bitmap.Height()) > LongestSide) return nullptr;
  auto picture = std::make_shared<Picture>();
  picture->Name = std::move(name);
  picture->Size = {bitmap.Width(), bitmap.Height()};
  picture->_bitmap = std::move(bitmap);
  return picture;
}

const AtlasRegion& Picture::RegionFor(float squaredScale) {
  if (_generation != TextureAtlas::Instance().Generation()) ChooseLevels();
  int level = _lowestLevel;
  // Scales are squared, so the reach of a level is four times that of the one before. With a base
  // scale of 1 the reaches start at 0.098, 0.39 and 1.56, and a squared scale of 1 gets level 2.
  for (float reach = _lowestReach; level < _highestLevel && squaredScale > reach; reach *= 4) {
    ++level;
  }
  AtlasRegion& region = _regions[level];
  if (!region.texture) region = AddToAtlas(level);
  return region;
}

void Picture::ChooseLevels() {
  _generation = TextureAtlas::Instance().Generation();
  _regions = {};
  const auto isLarge = [this](int level) {
    return Size.x * Size.y * ScaleOf(level) * ScaleOf(level) > LargePicture;
  };
  // A bitmap has no more detail to offer than its own pixels, so it stays at one level.
  _lowestLevel = _svg.empty() ? BaseLevel : 0;
  _highestLevel = BaseLevel;
  // The base level is kept however large it is. At a base scale of 1, a picture of 400 by 400
  // stops there, as 800 by 800 is over the limit, while one of 300 by 300 gets one level more.
  while (!_svg.empty() && _highestLevel + 1 < LevelCount && !isLarge(_highestLevel + 1)) {
    ++_highestLevel;
  }
  const float reach =
      ScaleOf(_lowestLevel) * (ScaleOf(BaseLevel) < 1 ? SmallWindowStretch : Stretch);
  _lowestReach = reach * reach;
}

AtlasRegion Picture::AddToAtlas(int level) {
  const Vec2 wanted = _svg.empty() ? Size : glm::round(Size * ScaleOf(level));
  // Even the smallest picture keeps one pixel on each side. Rounding comes first because the cast
  // to integers cuts off fractions.
  const glm::ivec2 size(glm::clamp(wanted, 1.f, LongestSide));
  return TextureAtlas::Instance().Add(size, 1, [self = shared_from_this(), size] {
    return self->Rasterize(size).WithMargin(self->_tiles);
  });
}

Bitmap Picture::Rasterize(glm::ivec2 size) const {
  if (_svg.empty()) return _bitmap;
  pugi::xml_document document;
  // Parsed afresh each time, so the edits below touch a temporary document and `_svg` stays as it
  // was.
  document.load_buffer(_svg.data(), _svg.size());
  const pugi::xml_node root = document.child("svg");
  // Stretched over whole pixels, a picture that fills its box keeps solid edges.
  if (!root.attribute("viewBox")) {
    // Must come before the new width and height: without a view box, these would change the
    // visible area instead of scaling the drawing.
    SetAttribute(root, "viewBox", fmt::format("0 0 {} {}", Size.x, Size.y));
  }
  SetAttribute(root, "width", std::to_string(size.x));
  SetAttribute(root, "height", std::to_string(size.y));
  SetAttribute(root, "preserveAspectRatio", "none");
  SpellGradientsInPercent(root);

  std::ostringstream text;
  root.print(text, "", pugi::format_raw);
  Bitmap bitmap = Bitmap::FromSvg(text.view());
  if (bitmap.IsEmpty()) Log::Error("[Sprite] Cannot rasterise {}", Name);
  return bitmap;
}

}  // namespace Velmora
