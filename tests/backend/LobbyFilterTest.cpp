/*
 * Checks which rooms a parsed filter text matches, with and without a list of the properties it
 * may look up, and which texts do not parse at all.
 */
#include "backend/rooms/LobbyFilter.h"

#include <gtest/gtest.h>

namespace Velmora::Backend {
namespace {

TEST(LobbyFilter, HasAnOpenLowerAndAClosedUpperBound) {
  const struct {
    const char* Filter;
    int Trophy;
    bool Matches;
  } cases[] = {
      {"C0 > 1100 AND C0 <= 1300 AND C1 == -2147483647", 1100, false},
      {"C0 > 1100 AND C0 <= 1300 AND C1 == -2147483647", 1101, true},
      {"C0 > 1100 AND C0 <= 1300 AND C1 == -2147483647", 1300, true},
      {"C0 > 1100 AND C0 <= 1300 AND C1 == -2147483647", 1301, false},
      {"C0 > 1100 AND C0 <= 1300 AND C1 == -2147483648", 1200, false},
      {"C0 > -53.33333 AND C0 <= 53.33333", -53, true},
      {"C0 > -53.33333 AND C0 <= 53.33333", 54, false},
      {"C0 > 1.2E+07", 12'000'001, true},
      {"C2 > 0", 5, false},
      {"", 5, true},
  };
  for (const auto& test : cases) {
    // C1 is the same in every case, so the filter asking for -2147483648 fails on C1 alone, 1200
    // being within its C0 bounds. No C2 is set, so "C2 > 0" must not match.
    const WireTable room{{"C0", test.Trophy}, {"C1", -2147483647}};
    const LobbyFilter filter = LobbyFilter::Parse(test.Filter).value();
    EXPECT_EQ(filter.Matches(room), test.Matches) << test.Filter << " at " << test.Trophy;
    // Looked up among the properties of a room that lists them, and that lists only some.
    WireTable properties = room;
    properties.Set("C5", 0);
    EXPECT_EQ(filter.Matches(properties, {"C0", "C1"}), test.Matches) << test.Filter;
    const bool testsC0 = std::string_view(test.Filter).find("C0") != std::string_view::npos;
    // C0 is still in the table but not listed, so a filter naming it must fail: 1101 matches above
    // and not here, while the empty filter matches both times.
    EXPECT_EQ(filter.Matches(properties, {"C1", "C5"}), test.Matches && !testsC0) << test.Filter;
  }
}

TEST(LobbyFilter, RefusesAnyOtherText) {
  // A lone space is refused, though the empty text parses.
  for (const char* text : {"C0 > 1 OR C1 == 2", "C0 > 1; DROP TABLE rooms", "C0 > 1 AND ", "C0 >",
                           "1 == 1", "C0 == C0", "C0 != 1", "C0 > nan", "RHL > 0", " "}) {
    EXPECT_FALSE(LobbyFilter::Parse(text)) << text;
  }
}

}  // namespace
}  // namespace Velmora::Backend
