/*
 * Keeps the entries in a plain list, in the order they were added, and searches it from the front.
 * Everything enters through the checked `Add`, the constructor's entries too, so a key occurs at
 * most once.
 */
#include "game/framework/events/Hashtable.h"

#include <algorithm>
#include <stdexcept>

namespace Velmora {
namespace {

std::string Describe(const Hashtable::Key& key) {
  if (const auto* text = std::get_if<std::string>(&key)) return *text;
  return "event " + std::to_string(static_cast<int>(std::get<EObserverKey>(key)));
}

}  // namespace

Hashtable::Hashtable(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) Add(entry);
}

void Hashtable::Add(Entry entry) {
  if (ContainsKey(entry.key)) {
    throw std::invalid_argument("[Hashtable] Repeated key : " + Describe(entry.key));
  }
  _entries.push_back(std::move(entry));
}

void Hashtable::Remove(const Key& key) {
  std::erase_if(_entries, [&](const Entry& entry) { return entry.key == key; });
}

// The pointer goes into the list itself, so the next `Add` or `Remove` may leave it dangling.
const std::any* Hashtable::Find(const Key& key) const {
  const auto found = std::ranges::find(_entries, key, &Entry::key);
  return found == _entries.end() ? nullptr : &found->value;
}

void Hashtable::ThrowWrongType(const Key& key) {
  throw std::invalid_argument("[Hashtable] The value has another type : " + Describe(key));
}

}  // namespace Velmora
