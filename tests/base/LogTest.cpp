// What the log tells of things that outside data names and nothing here knows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "support/ExpectedErrors.h"

namespace Velmora {
namespace {

constexpr int Told = static_cast<int>(Log::Unknowns::MostTold);

class LogTest : public testing::Test {
 protected:
  std::vector<std::string> heard;
  const Log::Listener listener{
      [this](ELogLevel, std::string_view line) { heard.emplace_back(line); }};
};

// Each of the first things once however often it is looked up, then the word that more are left
// out, then how many were at each tenfold; every error still counted.
TEST_F(LogTest, TellsOfEachUnknownThingOnceAndOfTheRestOnlyHowManyTheyWere) {
  Testing::ExpectError("[Test] unknown");
  Log::Unknowns unknowns;
  const int errorsBefore = Log::ErrorCount();
  constexpr int Things = 5000;
  for (int round = 0; round < 3; ++round) {
    for (int thing = 0; thing < Told; ++thing) {
      unknowns.Error(thing, "[Test] unknown {}", thing);
    }
  }
  for (int thing = Told; thing < Things; ++thing) {
    unknowns.Error(thing, "[Test] unknown {}", thing);
  }
  EXPECT_EQ(Log::ErrorCount() - errorsBefore, 3 * Told + (Things - Told));
  const std::vector<std::string> expected = {
      "[Test] unknown 20 (more of this kind are left out)",
      "[Test] unknown 29 (8 more of this kind were left out before it)",
      "[Test] unknown 119 (97 more of this kind were left out before it)",
      "[Test] unknown 1019 (996 more of this kind were left out before it)",
  };
  ASSERT_EQ(heard.size(), Log::Unknowns::MostTold + expected.size());
  for (int thing = 0; thing < Told; ++thing) {
    EXPECT_EQ(heard[thing], "[Test] unknown " + std::to_string(thing));
  }
  EXPECT_EQ(std::vector(heard.begin() + Told, heard.end()), expected);

  // Another place tells of its own things, whatever this one has told.
  heard.clear();
  Log::Unknowns others;
  others.Warning(0, "[Test] another {}", 0);
  EXPECT_EQ(heard, std::vector<std::string>{"[Test] another 0"});
}

}  // namespace
}  // namespace Velmora
