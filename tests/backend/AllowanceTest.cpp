// The allowances that refill at a rate, and which of them are forgotten past their bound.
#include <gmock/gmock.h>

#include <fmt/core.h>

#include "backend/Allowance.h"

namespace Velmora::Backend {
namespace {

constexpr Rate OneForGood{.AtOnce = 1, .PerHour = 0};
constexpr Rate Plenty{.AtOnce = 1e9, .PerHour = 0};

std::string Key(size_t index) { return fmt::format("k{:05}", index); }

// Past the bound, the one longest unheard of makes way. Refilling every allowance to see which
// were whole set each one's time to the present, and then the first by name made way instead.
TEST(Allowance, PastItsBoundForgetsTheOneLongestUnheardOf) {
  Allowance allowance(OneForGood, Plenty);
  int64_t now = 0;
  for (size_t index = 0; index < Allowance::MaxAddresses; ++index) {
    ASSERT_TRUE(allowance.Take(Key(index), ++now));
  }
  EXPECT_FALSE(allowance.Take(Key(0), ++now));
  EXPECT_TRUE(allowance.Take("newcomer", ++now));
  EXPECT_FALSE(allowance.Take(Key(0), ++now));
  EXPECT_TRUE(allowance.Take(Key(1), ++now));
}

// Without a bound, an allowance that is spent is kept however many come after it.
TEST(Allowance, WithoutABoundKeepsEveryAllowanceThatIsSpent) {
  Allowance allowance({.AtOnce = 1, .PerHour = 1}, Plenty, std::nullopt);
  int64_t now = 0;
  ASSERT_TRUE(allowance.Take("spent", now));
  for (size_t index = 0; index < 3 * Allowance::MaxAddresses; ++index) {
    ASSERT_TRUE(allowance.Take(Key(index), ++now));
  }
  EXPECT_FALSE(allowance.Take("spent", ++now));
  // An hour later it is whole again.
  now += 3600'000;
  EXPECT_TRUE(allowance.Take("spent", now));
  EXPECT_FALSE(allowance.Take("spent", ++now));
}

// The /64s of one IPv6 /48 share its site's rate, so that a line that its provider hands 256 of
// them or more spends no more of the rate in all than two networks may; other sites, IPv4
// networks and callers in the backend's own process are left their own.
TEST(Allowance, TheNetworksOfOneSiteShareItsRate) {
  constexpr Rate TwoForGood{.AtOnce = 2, .PerHour = 0};
  Allowance allowance(TwoForGood, {.AtOnce = 20, .PerHour = 0}, Allowance::MaxAddresses,
                      Rate{.AtOnce = 3, .PerHour = 1});
  int64_t now = 0;
  int made = 0;
  for (int network = 0; network < 256; ++network) {
    for (int each = 0; each < 2; ++each)
      made += allowance.Take(fmt::format("2001:db8:7:{:x}::/64", network), ++now);
  }
  EXPECT_EQ(made, 3);
  EXPECT_TRUE(allowance.Take("2001:db8:8:0::/64", ++now));
  EXPECT_TRUE(allowance.Take("2001:db8:8:1::/64", ++now));
  EXPECT_TRUE(allowance.Take("203.0.113.0/24", ++now));
  EXPECT_TRUE(allowance.Take("203.0.113.0/24", ++now));
  EXPECT_TRUE(allowance.Take("", ++now));
  // The site's rate refills as any does.
  EXPECT_FALSE(allowance.Take("2001:db8:7:100::/64", ++now));
  now += 3600'000;
  EXPECT_TRUE(allowance.Take("2001:db8:7:100::/64", now));
  EXPECT_FALSE(allowance.Take("2001:db8:7:101::/64", ++now));
}

}  // namespace
}  // namespace Velmora::Backend
