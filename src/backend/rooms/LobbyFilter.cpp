/*
 * Turns a room filter's text into a list of comparisons and tests a room's properties against
 * them, all of which must hold. One bad term refuses the whole text, so both forms of matching can
 * call each stored operator without checking it.
 */
#include "backend/rooms/LobbyFilter.h"

#include <algorithm>
#include <cmath>

#include "base/Text.h"

namespace Velmora::Backend {
namespace {

constexpr size_t MaxFilterLength = 256;

struct Operator {
  std::string_view Sign;
  bool (*Holds)(double, double);
};

// A sign missing here, such as "<" or ">=", makes the whole filter refused.
constexpr Operator Operators[] = {
    {">", [](double value, double bound) { return value > bound; }},
    {"<=", [](double value, double bound) { return value <= bound; }},
    {"==", [](double value, double bound) { return value == bound; }},
};

bool IsKey(std::string_view word) {
  return word.size() == 2 && word[0] == 'C' && word[1] >= '0' && word[1] <= '9';
}

}  // namespace

std::optional<LobbyFilter> LobbyFilter::Parse(std::string_view text) {
  LobbyFilter filter;
  // With no comparisons, `all_of` is true for every room.
  if (text.empty()) return filter;
  if (text.size() > MaxFilterLength) return std::nullopt;

  for (const std::string& term : Split(text, " AND ")) {
    const std::vector<std::string> words = Split(term, ' ');
    if (words.size() != 3 || !IsKey(words[0])) return std::nullopt;
    const Operator* found = std::ranges::find(Operators, words[1], &Operator::Sign);
    const std::optional<double> bound = ParseDouble(words[2]);
    // `found` may be the end of the table, so this must come before it is read below.
    if (found == std::end(Operators) || !bound || !std::isfinite(*bound)) return std::nullopt;
    filter._comparisons.push_back({words[0], found->Holds, *bound});
  }
  return filter;
}

bool LobbyFilter::Matches(const WireTable& listedProperties) const {
  return std::ranges::all_of(_comparisons, [&](const Comparison& comparison) {
    const int32_t* value = listedProperties.FindAs<int32_t>(comparison.Key);
    // Every `int32_t` converts to a double exactly, so "==" is reliable: 1100 matches "C0 ==
    // 1100", and no value matches "C0 == 1.5".
    return value && comparison.Holds(*value, comparison.Bound);
  });
}

bool LobbyFilter::Matches(const WireTable& properties,
                          const std::vector<std::string>& listed) const {
  return std::ranges::all_of(_comparisons, [&](const Comparison& comparison) {
    // A key that the room holds but does not list counts as lacking.
    const int32_t* value = std::ranges::find(listed, comparison.Key) == listed.end()
                               ? nullptr
                               : properties.FindAs<int32_t>(comparison.Key);
    return value && comparison.Holds(*value, comparison.Bound);
  });
}

}  // namespace Velmora::Backend
