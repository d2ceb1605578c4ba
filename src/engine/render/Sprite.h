// A handle to a picture: cheap to copy, and null by default.
//
// One unit of an SVG's width is one unit of the world. Its root element may carry
// `data-border="left bottom right top"`, `data-pivot="x y"` and `data-tile`.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"

namespace Velmora {

class Picture;

/// The margins of a picture that keep their size when it is sliced.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
 public:
  Sprite() = default;
  Sprite(std::nullptr_t) {}

  /// By "<Atlas>/<name>", or by an asset key that ends in ".png". Null when there is none.
  static Sprite Find(std::string_view nameOrKey);
  /// Every sprite of assets/Art/<atlas>/, by name. An atlas key stands for its last part.
  static std::vector<Sprite> LoadAtlas(std::string_view atlas);
  /// Null, with a warning, for bytes that are no such picture.
  static Sprite FromSvg(std::string name, std::string svg);
  static Sprite FromPng(std::string name, std::string_view bytes);

  explicit operator bool() const { return _picture != nullptr; }
  bool operator==(const Sprite&) const = default;

  // A null sprite answers an empty name, no size and no border.

  /// The file's name without folder or extension.
  const std::string& Name() const;
  Vec2 Size() const;
  /// From (0, 0) at the bottom left to (1, 1); the centre by default.
  Vec2 Pivot() const;
  SpriteBorder Border() const;
  bool HasBorder() const { return Border() != SpriteBorder{}; }

  /// Has the picture rasterised with the next frame rather than when it is first seen.
  void Preload() const;

  /// For the drawing code.
  Picture* Source() const { return _picture.get(); }

 private:
  explicit Sprite(std::shared_ptr<Picture> picture) : _picture(std::move(picture)) {}

  std::shared_ptr<Picture> _picture;
};

/// A name as for `Sprite::Find`; "none" and the empty text are the null sprite.
bool ParseValue(std::string_view text, Sprite& sprite);

}  // namespace Velmora
