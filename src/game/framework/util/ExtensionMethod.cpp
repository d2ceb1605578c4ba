/*
 * Parses delimited text into lists, pairs and ranges, and turns values into JSON, rectangles and
 * hashes. The parsers differ in how they treat bad input. The number lists are all or nothing and
 * go through ToStrictList, while points and dictionaries go through SplitPairs, which drops
 * malformed items and keeps the rest. Random ranges also skip a bad item, but log it.
 */
#include "game/framework/util/ExtensionMethod.h"

#include "base/Crypto.h"
#include "base/Log.h"

namespace Velmora::ExtensionMethod {
namespace {

constexpr std::string_view RandomPrefix = "random:";

// One bad part discards everything read so far: "1,x,3" gives an empty list, not 1 and 3. A caller
// cannot tell that from an empty text.
template <typename T>
std::vector<T> ToStrictList(std::string_view text, char delimiter,
                            std::optional<T> (*parse)(std::string_view)) {
  std::vector<T> values;
  for (const std::string& part : SplitList(text, delimiter)) {
    const std::optional<T> value = parse(part);
    if (!value) return {};
    values.push_back(*value);
  }
  return values;
}

// Items without exactly two parts vanish silently: with ':' and ';', "1:2;3;4:5" gives (1, 2) and
// (4, 5). Order and duplicates are kept, so callers decide what a repeat means.
std::vector<std::pair<std::string, std::string>> SplitPairs(std::string_view text,
                                                            char pairDelimiter,
                                                            char itemDelimiter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& item : Split(text, itemDelimiter)) {
    const std::vector<std::string> parts = Split(item, pairDelimiter);
    if (parts.size() == 2) pairs.emplace_back(parts[0], parts[1]);
  }
  return pairs;
}

/// The text of a value that goes as a JSON string.
struct ValueText {
  // An absent value has no text form, so the whole conversion fails and no partial array is
  // returned.
  std::string operator()(std::monostate) const {
    throw std::invalid_argument("A list of values has an element that is not there");
  }
  std::string operator()(Vec2 point) const { return Format("({0}, {1})", point.x, point.y); }
  std::string operator()(Vec3 point) const {
    return Format("({0}, {1}, {2})", point.x, point.y, point.z);
  }
  std::string operator()(const Quaternion& turn) const {
    return Format("({0}, {1}, {2}, {3})", turn.x, turn.y, turn.z, turn.w);
  }
  // For a vector, overload resolution prefers this template to the general one below because it is
  // more specialised.
  template <typename Number>
  std::string operator()(const std::vector<Number>& items) const {
    return Join(items, ",");
  }
  template <typename Scalar>
  std::string operator()(const Scalar& value) const {
    return ToText(value);
  }
};

}  // namespace

Json ToJsonArray(const WireList& values) {
  Json array = Json::Array();
  for (const WireValue& value : values) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
      array.Add(*number);
    } else {
      array.Add(std::visit(ValueText{}, value));
    }
  }
  return array;
}

float ToByte(std::string_view text) {
  // The -1 stands for text that is no number and fails the range test like any other bad value:
  // "12" gives 12, while "300" and "x" give 255.
  const int value = ParseInt(text).value_or(-1);
  return value >= 0 && value <= 255 ? value : 255;
}

std::vector<std::string> SplitList(std::string_view text, char delimiter) {
  std::vector<std::string> parts = Split(text, delimiter);
  // Only one empty part is removed, so "1,," still yields "1" and an empty part. The call to
  // back() relies on Split returning at least one part, even for an empty text.
  if (IsNullOrEmpty(parts.back())) parts.pop_back();
  return parts;
}

std::vector<int> ToIntList(std::string_view text, char delimiter) {
  return ToStrictList(text, delimiter, &ParseInt);
}

std::vector<float> ToFloatList(std::string_view text, char delimiter) {
  return ToStrictList(text, delimiter, &ParseFloat);
}

std::vector<int> ToIntList(const std::vector<float>& values) {
  std::vector<int> truncated;
  for (const float value : values) truncated.push_back(TruncateToInt(value));
  return truncated;
}

std::vector<Vec2> ToVector2List(std::string_view text, char pointDelimiter, char itemDelimiter) {
  std::vector<Vec2> points;
  for (const auto& [x, y] : SplitPairs(text, pointDelimiter, itemDelimiter)) {
    points.emplace_back(ToFloat(x), ToFloat(y));
  }
  return points;
}

std::map<int, int> ToIntDictionaryBySplit(std::string_view text, char keyValueDelimiter,
                                          char itemDelimiter) {
  std::map<int, int> values;
  for (const auto& [key, value] : SplitPairs(text, keyValueDelimiter, itemDelimiter)) {
    // Keys are compared after parsing. Two keys that are not numbers both become 0 and so count as
    // a repeat.
    if (!values.emplace(ToInt(key), ToInt(value)).second) {
      throw std::invalid_argument("The key " + key + " occurs twice");
    }
  }
  return values;
}

std::vector<Vec2> ToRandomValueList(std::string_view text, char delimiter) {
  const std::string list = TrimStart(text, text.starts_with(RandomPrefix) ? RandomPrefix : "");
  std::vector<Vec2> ranges;
  for (const std::string& part : SplitList(list, delimiter)) {
    // The dash separates the ends, so "5-9" gives (5, 9), while a lone "5" has one part and is
    // skipped.
    const std::vector<std::string> ends = Split(part, '-');
    if (ends.size() == 2) {
      ranges.emplace_back(ToInt(ends[0]), ToInt(ends[1]));
    } else {
      Log::Error("random value list data is wrong pattern");
    }
  }
  return ranges;
}

Rect CreateRect(Vec2 center, Vec2 size) {
  // Rect takes its minimum corner and size: centre (10, 10) with size (4, 2) starts at (8, 9).
  return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

bool Intersect(const Rect& a, const Rect& b) {
  const Vec2 min = b.Min(), max = b.Max();
  return a.Contains(min) || a.Contains(max) || a.Contains({min.x, max.y}) ||
         a.Contains({max.x, min.y});
}

// The digest's bytes stay in order here, unlike in CommonUtil::StringToGuid, so the two texts
// differ by more than dashes.
std::string MD5(std::string_view text) { return ToHex(Crypto::Md5(AsBytes(text))); }

}  // namespace Velmora::ExtensionMethod
