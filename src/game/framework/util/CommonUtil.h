// Payload tables, colours and GUIDs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Geometry.h"
#include "game/framework/events/Hashtable.h"

namespace Velmora::CommonUtil {

/// From key, value, key, value. An unpaired last argument is ignored.
inline Hashtable CreateHash() { return {}; }
inline Hashtable CreateHash(const Hashtable::Key&) { return {}; }
template <typename T, typename... Rest>
Hashtable CreateHash(Hashtable::Key key, T&& value, Rest&&... rest) {
  Hashtable table = CreateHash(std::forward<Rest>(rest)...);
  table.Add(std::move(key), std::forward<T>(value));
  return table;
}

template <typename T>
auto Get(const Hashtable& table, const Hashtable::Key& key, T fallback = {}) {
  return table.Get(key, std::move(fallback));
}

/// "#" and 3, 4, 6 or 8 hex digits, or a basic colour name.
std::optional<Color> TryParseColor(std::string_view text);
/// White for a text that is no colour.
Color ParseColor(std::string_view text);

/// The text's MD5 digest, written as a GUID.
std::string StringToGuid(std::string_view text);

}  // namespace Velmora::CommonUtil
