/*
 * Two maps hold what Add and AddTag register, and registering a name again replaces its entry.
 */
#include "engine/assets/ComponentTable.h"

#include <map>

namespace Velmora::ComponentTable {
namespace {

// `std::less<>` allows a lookup by string_view without building a string.
std::map<std::string, Factory, std::less<>> factories;
std::map<std::string, std::vector<std::string>, std::less<>> tags;

}  // namespace

void Add(std::string name, Factory factory) { factories[std::move(name)] = factory; }

void AddTag(std::string tag, std::vector<std::string> components) {
  tags[std::move(tag)] = std::move(components);
}

Factory Find(std::string_view name) {
  const auto found = factories.find(name);
  return found == factories.end() ? nullptr : found->second;
}

// The pointer survives the adding of other tags, but registering this tag again changes the list
// behind it.
const std::vector<std::string>* FindTag(std::string_view tag) {
  const auto found = tags.find(tag);
  return found == tags.end() ? nullptr : &found->second;
}

}  // namespace Velmora::ComponentTable
