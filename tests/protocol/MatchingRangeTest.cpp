/*
 * Checks how a level finds its matching range in a text table, and how that range becomes a search
 * filter.
 */
#include "protocol/MatchingRange.h"

#include <gtest/gtest.h>

#include "support/ExpectedErrors.h"

namespace Velmora {
namespace {

TEST(MatchingRange, FindsTheFirstUsableEntryOfALevel) {
  Testing::ExpectError("matching range - minMax value is wrong");
  // Level 8 skips "8:100", which has no maximum, and takes the next entry, where the unreadable
  // minimum becomes 0.
  constexpr const char* Table = "junk,1-5:30-100,6:40-150,8:100,8-9:x-70";
  EXPECT_EQ(MatchingRange::Find(Table, 5), (MatchingRange{30, 100}));
  EXPECT_EQ(MatchingRange::Find(Table, 6), (MatchingRange{40, 150}));
  EXPECT_EQ(MatchingRange::Find(Table, 7), std::nullopt);
  EXPECT_EQ(MatchingRange::Find(Table, 8), (MatchingRange{0, 70}));
  EXPECT_EQ(MatchingRange::Find("", 0), std::nullopt);
}

TEST(MatchingRange, PrintsItsWindowWithSevenDigitsAtMost) {
  // A third of the way from 30 to 100 is 53.33333, the half-width around 0.
  EXPECT_EQ((MatchingRange{30, 100}).ToFilter(0, 1 / 3.0, -5),
            "C0 > -53.33333 AND C0 <= 53.33333 AND C1 == -5");
}

}  // namespace
}  // namespace Velmora
