// The colour of what draws, renderer or widget alike: templates give it, and tweens and animators
// move it as `color` and `alpha`.
#pragma once

#include <optional>

#include "base/Geometry.h"
#include "engine/scene/Property.h"

namespace Velmora {

class Fields;

class Colored {
 public:
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  float Alpha() const { return _color.a; }
  void SetAlpha(float alpha) { _color.a = alpha; }

 protected:
  ~Colored() = default;

  /// The attributes `color`, and `alpha` for the alpha alone.
  void BindColor(Fields& fields);
  /// The colour or its alpha; nothing for any other property.
  std::optional<PropertyValue> GetColorProperty(EProperty property) const;
  void SetColorProperty(EProperty property, PropertyValue value);

 private:
  Color _color;
};

inline Color ToColor(PropertyValue value) { return {value.x, value.y, value.z, value.w}; }
inline PropertyValue ToPropertyValue(Color color) { return {color.r, color.g, color.b, color.a}; }

}  // namespace Velmora
