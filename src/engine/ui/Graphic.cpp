#include "engine/ui/Graphic.h"

#include "engine/assets/Fields.h"

namespace Velmora {

void Graphic::BindFields(Fields& fields) {
  BIND_OPTIONAL(_color);
  fields.Optional("alpha", _color.a);
}

void Graphic::OnAttach() { OwnRect().roles.graphic = this; }

std::optional<PropertyValue> Graphic::GetProperty(EProperty property) const {
  if (property == EProperty::Color) return PropertyValue(_color.r, _color.g, _color.b, _color.a);
  if (property == EProperty::Alpha) return PropertyValue(_color.a);
  return {};
}

void Graphic::SetProperty(EProperty property, PropertyValue value) {
  if (property == EProperty::Color) _color = {value.x, value.y, value.z, value.w};
  if (property == EProperty::Alpha) _color.a = value.x;
}

}  // namespace Velmora
