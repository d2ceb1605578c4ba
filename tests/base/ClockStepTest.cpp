#include "base/ClockStep.h"

#include <gmock/gmock.h>

namespace Velmora {
namespace {

// The clock's readings wrap every 49 days; a move is told either way across the wrap, and a clock
// that kept pace, or fell behind by no more than the tolerance, is left as it is.
TEST(ClockStep, TellsEveryMoveBeyondTheToleranceEitherWayAcrossTheWrap) {
  constexpr uint32_t NearTheWrap = UINT32_MAX - 100;
  struct Case {
    uint32_t From;
    int64_t Passed;
    int64_t Moved;
    bool IsTold;
  };
  for (const Case& row :
       {Case{1000, 50, 0, false}, Case{1000, 50, 250, false}, Case{1000, 50, -250, false},
        Case{1000, 50, 251, true}, Case{1000, 50, -251, true}, Case{NearTheWrap, 500, 0, false},
        Case{NearTheWrap, 500, 3'600'000, true}, Case{NearTheWrap, 500, -3'600'000, true},
        Case{50, 10, -172'800'000, true}}) {
    SCOPED_TRACE(testing::Message() << row.From << " " << row.Moved);
    ClockStep clock;
    EXPECT_EQ(clock.Look(row.From, 7'000), std::nullopt);
    const auto kept = static_cast<uint32_t>(row.From + row.Passed);
    const std::optional<uint32_t> told =
        clock.Look(static_cast<uint32_t>(kept + row.Moved), 7'000 + row.Passed);
    EXPECT_EQ(told, row.IsTold ? std::optional(kept + 1) : std::nullopt);
    // The next look goes on from what was told, as the clock was set.
    const uint32_t now = told.value_or(static_cast<uint32_t>(kept + row.Moved));
    EXPECT_EQ(clock.Look(now + 20, 7'020 + row.Passed), std::nullopt);
  }
}

}  // namespace
}  // namespace Velmora
