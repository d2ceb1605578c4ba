/*
 * Enters groups and clips in the roles of their rectangle, where the canvas walk looks for them,
 * and exposes a group's alpha as a property.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/Fields.h"

namespace Velmora {

void CanvasGroup::BindFields(Fields& fields) { BIND_OPTIONAL(_alpha, _blocksRaycasts); }

void CanvasGroup::OnAttach() { OwnRect().roles.group = this; }

std::optional<PropertyValue> CanvasGroup::GetProperty(EProperty property) const {
  if (property == EProperty::Alpha) return PropertyValue(_alpha);
  // Empty tells the caller that a group has no such property.
  return {};
}

void CanvasGroup::SetProperty(EProperty property, PropertyValue value) {
  if (property == EProperty::Alpha) _alpha = value.x;
}

void Clip::OnAttach() { OwnRect().roles.clip = this; }

}  // namespace Velmora
