// Lists in delimited text, and small conversions that the whole client shares.
//
// Text tests, plain number parsing and the JSON getters are in base/Text.h, base/Numbers.h and
// base/Json.h; what works on nodes and widgets is in SceneExtensions.h.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "base/Json.h"
#include "base/Text.h"
#include "base/WireValue.h"

namespace Velmora::ExtensionMethod {

using Velmora::IsNullOrEmpty;
using Velmora::ToFloat;
using Velmora::ToInt;
using Velmora::TrimQuotation;

/// The number from 0 to 255 in the text; 255 when there is none.
float ToByte(std::string_view text);

// Empty for an empty text, and when any part is not a number. A trailing delimiter is allowed.
std::vector<int> ToIntList(std::string_view text, char delimiter = ',');
std::vector<float> ToFloatList(std::string_view text, char delimiter = ',');

/// Truncates each toward zero.
std::vector<int> ToIntList(const std::vector<float>& values);

/// Reads a number, a text, a boolean, or an enum's member by name in any case or by number.
/// Throws `std::invalid_argument` when the text is not one.
template <typename T>
T Convert(std::string_view text) {
  std::optional<T> value;
  if constexpr (std::is_enum_v<T>) {
    const std::optional<int> number = ParseInt(text);
    value = number ? static_cast<T>(*number) : EnumFromName<T>(Trim(text), true);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (EqualsIgnoreCase(Trim(text), "true")) value = true;
    if (EqualsIgnoreCase(Trim(text), "false")) value = false;
  } else if constexpr (std::is_same_v<T, int>) {
    value = ParseInt(text);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    value = ParseLong(text);
  } else if constexpr (std::is_same_v<T, float>) {
    value = ParseFloat(text);
  } else {
    value = T(text);
  }
  if (!value) throw std::invalid_argument("'" + std::string(text) + "' is not a valid value");
  return *value;
}

/// The parts of a list: none for an empty text, and without an empty last one.
std::vector<std::string> SplitList(std::string_view text, char delimiter);

/// Like `ToIntList`, but it takes a list in quotes, and throws for a part that is not a T.
template <typename T>
std::vector<T> ToList(std::string_view text, char delimiter = ',') {
  std::vector<T> values;
  for (const std::string& part : SplitList(TrimQuotation(text), delimiter)) {
    values.push_back(Convert<T>(part));
  }
  return values;
}

// These keep the items that have exactly two parts; a part that is no number is 0.
std::vector<Vec2> ToVector2List(std::string_view text, char pointDelimiter, char itemDelimiter);
/// Throws for a repeated key.
std::map<int, int> ToIntDictionaryBySplit(std::string_view text, char keyValueDelimiter,
                                          char itemDelimiter);

/// "random:1-3,5-9" as (min, max) pairs. A malformed range is logged and skipped.
std::vector<Vec2> ToRandomValueList(std::string_view text, char delimiter = ',');

template <typename Range>
std::string ToString(const Range& items, std::string_view delimiter) {
  return Join(items, delimiter);
}

/// Only x and y are written, and the last point too is followed by `itemDelimiter`.
template <typename Point>
std::string ToString(const std::vector<Point>& points, char pointDelimiter, char itemDelimiter) {
  std::string text;
  for (const Point& point : points) {
    text += Format("{0}{1}{2}{3}", point.x, pointDelimiter, point.y, itemDelimiter);
  }
  return text;
}

/// A 32-bit whole number becomes a JSON number, every other value a JSON string of its text: a
/// float in its short form, a flag as "True" or "False", a point as "(x, y)" and a list as its
/// items with commas between them. Throws `std::invalid_argument` for a value that is not there.
Json ToJsonArray(const WireList& values);

/// Every item becomes a JSON string, whole numbers too. For an array of numbers use
/// `Json::ArrayOf`.
template <typename Range>
Json ToJsonArray(const Range& items) {
  Json array = Json::Array();
  for (const auto& item : items) array.Add(ToText(item));
  return array;
}

inline Vec3 ReplaceX(Vec3 v, float x) { return {x, v.y, v.z}; }
inline Vec3 ReplaceY(Vec3 v, float y) { return {v.x, y, v.z}; }
inline Vec3 ReplaceZ(Vec3 v, float z) { return {v.x, v.y, z}; }
inline Vec3 ToVector3(Vec2 v, float z = 0) { return {v.x, v.y, z}; }
inline glm::ivec2 ToInt2(Vec3 v) { return {TruncateToInt(v.x), TruncateToInt(v.y)}; }

Rect CreateRect(Vec2 center, Vec2 size);
/// Whether a corner of `b` lies in `a`; so false when `b` surrounds `a`.
bool Intersect(const Rect& a, const Rect& b);

/// As 32 lower-case hex digits.
std::string MD5(std::string_view text);

}  // namespace Velmora::ExtensionMethod
