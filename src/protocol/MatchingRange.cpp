/*
 * Reads a level's trophy window out of a text table and turns it into the lobby filter of a room
 * search. The first well-formed entry that covers the level wins.
 */
#include "protocol/MatchingRange.h"

#include <cmath>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"

namespace Velmora {
namespace {

bool Covers(std::string_view levels, int level) {
  const std::vector<std::string> bounds = Split(levels, '-');
  // A lone number is both front and back, so "6" covers level 6 alone.
  return bounds.size() <= 2 && ToInt(bounds.front()) <= level && level <= ToInt(bounds.back());
}

}  // namespace

std::optional<MatchingRange> MatchingRange::Find(std::string_view table, int level) {
  for (const std::string& entry : Split(table, ',')) {
    const std::vector<std::string> parts = Split(entry, ':');
    if (parts.size() != 2 || !Covers(parts[0], level)) continue;
    const std::vector<std::string> range = Split(parts[1], '-');
    if (range.size() == 2) return MatchingRange{ToInt(range[0]), ToInt(range[1])};
    // The search goes on, so a later entry may still cover the level.
    Log::Error("matching range - minMax value is wrong");
  }
  return std::nullopt;
}

MatchingRange MatchingRange::Of(std::string_view table, int level) {
  return Find(table, level).value_or(MatchingRange{});
}

std::string MatchingRange::ToFilter(int trophy, double widening, int staticVersion) const {
  // With 50 to 200 and a widening of 0.5 the reach is 125: 1000 trophies search above 875 and up
  // to 1125.
  const double reach = std::lerp(Min, Max, Clamp(widening, 0, 1));
  // As floats, which print with seven digits.
  const auto low = static_cast<float>(trophy - reach);
  const auto high = static_cast<float>(trophy + reach);
  const char* trophyKey = TrophyLobbyKey;
  return Format("{0} > {1} AND {2} <= {3} AND {4} == {5}", trophyKey, low, trophyKey, high,
                StaticLobbyKey, staticVersion);
}

}  // namespace Velmora
