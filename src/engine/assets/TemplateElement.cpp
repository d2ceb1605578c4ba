/*
 * Looks up attributes by name and reports errors with their place in the source, as in
 * "assets/Menu.xml:12: <Label>: cause".
 */
#include "engine/assets/TemplateElement.h"

#include <fmt/core.h>

namespace Velmora {

const std::string* TemplateElement::Find(std::string_view name) const {
  for (const Attribute& attribute : attributes) {
    if (attribute.name == name) return &attribute.value;
  }
  // Null means absent; an attribute with an empty value still gives a pointer.
  return nullptr;
}

void TemplateElement::Fail(std::string_view cause) const {
  throw TemplateError(fmt::format("{}:{}: <{}>: {}", file, line, tag, cause));
}

}  // namespace Velmora
