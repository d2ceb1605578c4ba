// How attribute texts become values. A type joins in by declaring its own `ParseValue`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Enum.h"
#include "base/Geometry.h"

namespace Velmora {

bool ParseValue(std::string_view text, bool& value);
bool ParseValue(std::string_view text, int& value);
bool ParseValue(std::string_view text, float& value);
bool ParseValue(std::string_view text, std::string& value);
/// "x y", or one number for both.
bool ParseValue(std::string_view text, Vec2& value);
/// "x y" or "x y z".
bool ParseValue(std::string_view text, Vec3& value);
/// "x y width height".
bool ParseValue(std::string_view text, Rect& value);
/// "#rgb", "#rrggbb" or "#rrggbbaa".
bool ParseValue(std::string_view text, Color& value);

/// The items of a list: between semicolons if it has any, else between spaces.
std::vector<std::string_view> SplitItems(std::string_view text);

/// An enumerator's name, in any letter case.
template <typename T>
  requires std::is_enum_v<T>
bool ParseValue(std::string_view text, T& value) {
  const std::optional<T> found = EnumFromName<T>(text, true);
  if (found) value = *found;
  return found.has_value();
}

template <typename T>
bool ParseValue(std::string_view text, std::optional<T>& value) {
  return ParseValue(text, value.emplace());
}

template <typename T>
bool ParseValue(std::string_view text, std::vector<T>& values) {
  values.clear();
  for (const std::string_view item : SplitItems(text)) {
    T value{};
    if (!ParseValue(item, value)) return false;
    values.push_back(std::move(value));
  }
  return true;
}

}  // namespace Velmora
