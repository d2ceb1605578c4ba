/*
 * Lets templates and animated properties read and write one stored colour, either whole or by its
 * alpha.
 */
#include "engine/render/Colored.h"

#include "engine/assets/Fields.h"

namespace Velmora {

void Colored::BindColor(Fields& fields) {
  fields.Optional("color", _color);
  // Read after `color`, so that it overrides the alpha given there.
  fields.Optional("alpha", _color.a);
}

std::optional<PropertyValue> Colored::GetColorProperty(EProperty property) const {
  if (property == EProperty::Color) return ToPropertyValue(_color);
  if (property == EProperty::Alpha) return PropertyValue(_color.a);
  return {};
}

void Colored::SetColorProperty(EProperty property, PropertyValue value) {
  if (property == EProperty::Color) _color = ToColor(value);
  // A lone alpha travels in `x`.
  if (property == EProperty::Alpha) _color.a = value.x;
}

}  // namespace Velmora
