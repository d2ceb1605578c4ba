// The log's bound on lines of one kind, which a server's answer or a peer can bring about as often
// as it names something unknown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Log.h"
#include "support/ExpectedErrors.h"

namespace Velmora {
namespace {

double now = 0;

class LogTest : public testing::Test {
 protected:
  LogTest() {
    Log::SetClock([] { return now; });
  }
  ~LogTest() override { Log::SetClock(nullptr); }

  std::vector<std::string> heard;
  const Log::Listener listener{
      [this](ELogLevel, std::string_view line) { heard.emplace_back(line); }};
};

TEST_F(LogTest, WritesTheFirstLinesOfEachKindAndTellsHowManyItLeftOut) {
  now = 100;
  const int errorsBefore = Log::ErrorCount();
  for (int id = 0; id < 5000; ++id) {
    Log::Warning("[Test] {} is known to nothing", id);
    if (id % 1000 == 0) Log::Warning("[Test] another kind {}", id);
  }
  ASSERT_EQ(heard.size(), size_t{Log::MostOfAKind} + 5);
  EXPECT_EQ(heard[0], "[Test] 0 is known to nothing");
  EXPECT_EQ(heard[1], "[Test] another kind 0");
  const auto last = std::ranges::find_if(
      heard, [](const std::string& line) { return line.starts_with("[Test] 19 is known"); });
  ASSERT_NE(last, heard.end());
  EXPECT_EQ(*last, "[Test] 19 is known to nothing (more like this within 10 s are left out)");

  // Errors are counted, every one, though few are written.
  Testing::ExpectError("[Test] error");
  for (int id = 0; id < 100; ++id) Log::Error("[Test] error {}", id);
  EXPECT_EQ(Log::ErrorCount() - errorsBefore, 100);
  heard.clear();

  now += Log::KindSeconds - 0.1;
  Log::Warning("[Test] {} is known to nothing", 1);
  EXPECT_TRUE(heard.empty());
  now += 0.1;
  Log::Warning("[Test] {} is known to nothing", 2);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], fmt::format("[Test] 2 is known to nothing ({} more like this were left out "
                                  "before it)",
                                  5000 - Log::MostOfAKind + 1));
}

// A format of placeholders alone passes on the words of other places, so it is no kind of its own.
TEST_F(LogTest, BoundsNothingWithoutAClockNorWhatIsWrittenAsItStandsOrPassedOn) {
  for (int id = 0; id < 100; ++id) Log::Write(ELogLevel::Warning, "[Test] as it stands");
  for (int id = 0; id < 100; ++id) Log::Info("{}", fmt::format("[Test] passed on {}", id));
  Log::SetClock(nullptr);
  for (int id = 0; id < 100; ++id) Log::Info("[Test] {}", id);
  EXPECT_EQ(heard.size(), 300u);
}

}  // namespace
}  // namespace Velmora
