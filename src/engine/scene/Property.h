// The values that tweens and animators move, wherever on a node they live.
#pragma once

#include <glm/vec4.hpp>

namespace Velmora {

enum class EProperty {
  Position,  ///< x y. Local; for a widget, its anchored position.
  Scale,     ///< x y
  Rotation,  ///< Degrees, anticlockwise.
  Active,    ///< Above 0.5 is on.
  Color,     ///< r g b a
  Alpha,
  Fill,
  Size,           ///< x y
  TextureOffset,  ///< x y
};

/// Unused channels are ignored.
using PropertyValue = glm::vec4;

}  // namespace Velmora
