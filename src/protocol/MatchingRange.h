// How far apart in trophies the players of a versus quick match may be.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Velmora {

/// The lobby keys of a versus quick room: its host's trophies, which the window is searched on, and
/// the version of the sheets that a match is played by.
inline constexpr const char* TrophyLobbyKey = "C0";
inline constexpr const char* StaticLobbyKey = "C1";

struct MatchingRange {
  int Min = 50;
  int Max = 200;

  /// The level's entry in a table such as "1-5:30-100,6:40-150".
  static std::optional<MatchingRange> Find(std::string_view table, int level);
  /// The level's entry, or the window that a level without one searches.
  static MatchingRange Of(std::string_view table, int level);

  /// The lobby filter for a window that is `widening` (0 to 1) of the way from `Min` to `Max`.
  std::string ToFilter(int trophy, double widening, int staticVersion) const;

  bool operator==(const MatchingRange&) const = default;
};

}  // namespace Velmora
