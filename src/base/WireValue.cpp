/*
 * Keeps named values in a plain vector searched from the front, so the cost of a lookup grows with
 * the number of keys.
 */
#include "base/WireValue.h"

#include <algorithm>

namespace Velmora {

Quaternion Quaternion::FromAngle(float degrees) {
  // A quaternion stores the sine and cosine of half the turn.
  const Vec2 half = DirectionOf(degrees / 2);
  return {0, 0, half.y, half.x};
}

WireTable::WireTable(std::initializer_list<Entry> entries) {
  for (const auto& [key, value] : entries) Set(key, value);
}

void WireTable::Set(std::string_view key, WireValue value) {
  const auto entry = std::ranges::find(_entries, key, &Entry::first);
  if (entry == _entries.end()) {
    _entries.emplace_back(key, std::move(value));
  } else {
    entry->second = std::move(value);
  }
}

void WireTable::Merge(const WireTable& changes) {
  for (const auto& [key, value] : changes) Set(key, value);
}

const WireValue* WireTable::Find(std::string_view key) const {
  const auto entry = std::ranges::find(_entries, key, &Entry::first);
  // The pointer leads into the vector, so a later Set that adds a key can leave it dangling.
  return entry == _entries.end() ? nullptr : &entry->second;
}

}  // namespace Velmora
