#include "engine/ui/Graphic.h"

#include "engine/assets/Fields.h"
#include "engine/render/Renderer.h"

namespace Velmora {

void Graphic::BindFields(Fields& fields) {
  BIND_OPTIONAL(_color);
  fields.Optional("alpha", _color.a);
}

void Graphic::OnAttach() { OwnRect().roles.graphic = this; }

std::optional<PropertyValue> Graphic::GetProperty(EProperty property) const {
  if (property == EProperty::Color) return ToPropertyValue(_color);
  if (property == EProperty::Alpha) return PropertyValue(_color.a);
  return {};
}

void Graphic::SetProperty(EProperty property, PropertyValue value) {
  if (property == EProperty::Color) _color = ToColor(value);
  if (property == EProperty::Alpha) _color.a = value.x;
}

}  // namespace Velmora
