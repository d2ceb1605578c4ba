/*
 * Finds sprites by name, loads each file once and hands out handles to the shared `Picture`. Both
 * ways of looking up, by name and by folder, go through `LoadOnce` with a key that ends in ".png",
 * so they meet in one cache. The accessors give neutral values for a null sprite, so callers may
 * ask without testing.
 */
#include "engine/render/Sprite.h"

#include "base/Files.h"
#include "base/Log.h"
#include "engine/assets/Assets.h"
#include "engine/render/Picture.h"

namespace Velmora {
namespace {

constexpr std::string_view ArtFolder = "Art";

Sprite Load(const std::string& key) {
  const std::optional<std::string> path = Assets::Locate(key);
  std::optional<std::string> bytes = path ? Files::Read(*path) : std::nullopt;
  if (!bytes) return {};
  std::string name = std::filesystem::path(*path).stem().string();
  // The path that was found decides the format, not the key: a ".png" key that leads to another
  // kind of file is read as SVG.
  if (path->ends_with(".png")) return Sprite::FromPng(std::move(name), *bytes);
  return Sprite::FromSvg(std::move(name), std::move(*bytes));
}

/// One picture for each file, so that equal names give equal sprites and share their pixels.
Sprite LoadOnce(const std::string& key) {
  static std::unordered_map<std::string, Sprite> loaded;
  // A failed load leaves a null sprite here, so the next request tries again.
  Sprite& sprite = loaded[key];
  if (!sprite) sprite = Load(key);
  return sprite;
}

}  // namespace

Sprite Sprite::Find(std::string_view nameOrKey) {
  if (nameOrKey.ends_with(".png")) return LoadOnce(std::string(Assets::Relative(nameOrKey)));
  // "Hero" becomes "Art/Hero.png", while a name with the extension is taken as a key already.
  return LoadOnce(fmt::format("{}/{}.png", ArtFolder, nameOrKey));
}

std::vector<Sprite> Sprite::LoadAtlas(std::string_view atlas) {
  // Keeps the last part of a path. Without a slash, `rfind` gives `npos`, and adding 1 wraps to 0,
  // which keeps the whole name.
  const std::string_view folder = atlas.substr(atlas.rfind('/') + 1);
  std::vector<Sprite> sprites;
  for (std::filesystem::path key : Assets::List(fmt::format("{}/{}", ArtFolder, folder))) {
    if (key.extension() != ".svg" && key.extension() != ".png") continue;
    if (Sprite sprite = LoadOnce(key.replace_extension(".png"))) sprites.push_back(sprite);
  }
  return sprites;
}

Sprite Sprite::FromSvg(std::string name, std::string svg) {
  // The name is copied, not moved, because the warning below still needs it.
  Sprite sprite(Picture::FromSvg(name, std::move(svg)));
  if (!sprite) Log::Warning("[Sprite] {} is not a well-formed SVG with a size", name);
  return sprite;
}

Sprite Sprite::FromPng(std::string name, std::string_view bytes) {
  Sprite sprite(Picture::FromPng(name, bytes));
  if (!sprite) Log::Warning("[Sprite] {} is not a PNG of a usable size", name);
  return sprite;
}

const std::string& Sprite::Name() const {
  static const std::string none;
  return _picture ? _picture->Name : none;
}

Vec2 Sprite::Size() const { return _picture ? _picture->Size : Vec2(0); }

Vec2 Sprite::Pivot() const { return _picture ? _picture->Pivot : Vec2(0.5f); }

SpriteBorder Sprite::Border() const { return _picture ? _picture->Border : SpriteBorder{}; }

void Sprite::Preload() const {
  const float scale = TextureAtlas::Instance().BaseScale();
  // Called for its side effect: the region for the base scale is put in the atlas now rather than
  // at the first draw.
  if (_picture) _picture->RegionFor(scale * scale);
}

bool ParseValue(std::string_view text, Sprite& sprite) {
  const bool isNone = text.empty() || text == "none";
  sprite = isNone ? Sprite() : Sprite::Find(text);
  // An empty text or "none" succeeds with a null sprite; a name that cannot be loaded also leaves
  // it null, but fails.
  return isNone || sprite;
}

}  // namespace Velmora
