// The names by which templates ask for components.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace Velmora::ComponentTable {

using Factory = Component* (*)();

/// The name then serves in `component="..."`, in `<Component type="..."/>` and as a tag.
void Add(std::string name, Factory factory);

template <typename T>
void Add(std::string name) {
  Add(std::move(name), []() -> Component* { return new T; });
}

/// A tag that stands for several components, which share the element's attributes.
void AddTag(std::string tag, std::vector<std::string> components);

/// Null when unknown.
Factory Find(std::string_view name);
const std::vector<std::string>* FindTag(std::string_view tag);

}  // namespace Velmora::ComponentTable

#define REGISTER_COMPONENT(Type) ::Velmora::ComponentTable::Add<Type>(#Type)
