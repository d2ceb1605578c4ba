// What the deciding side makes one after another, with a gap of play between: the ghosts of a
// merge, a tower's tracers and its thrown anchors. Once the role has passed to the other, the rest
// would be in no copy of the new master's, and their shared ids would be given out again there.

#include "game/framework/config/GameConfig.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "skills/SkillTest.h"

namespace Lumaris {
namespace {

using enum EBlockSkillType;

enum class ERolePasses { BeforeTheSpan, Midway, AfterTheLast };

/// Each of them makes three, one after another.
constexpr int Whole = 3;

class DecidersSpanTest
    : public SkillTest,
      public testing::WithParamInterface<std::tuple<EBlockSkillType, ERolePasses>> {
 protected:
  /// The shared ids that this side has given out for either board, of ghosts, tracers and
  /// anchors alike. Asking gives out one of each, which it leaves out of the count.
  int GivenOut() {
    int count = 0;
    for (int groupId = 0; groupId < 2; ++groupId) {
      for (const auto kind : {ESharedObjectGroup::LineTracer, ESharedObjectGroup::LineAnchor,
                              ESharedObjectGroup::Enemy}) {
        count += SharedObjectCreator::GenerateSharedId(groupId, kind) %
                     SharedObjectCreator::MaxSharedObjectCount -
                 1;
      }
    }
    return count - 6 * asked++;
  }
  int asked = 0;
};

TEST_P(DecidersSpanTest, GivesOutNothingOnceTheRoleHasPassed) {
  const auto [type, when] = GetParam();
  Start(type);
  // The role passes as the match is left to the other: outside local play and any room this side
  // decides nothing.
  const auto pass = [&] { GameConfig::LocalTest = false; };

  int before = GivenOut();
  if (type == Poison) {
    // Its tower of galaxy power 1 throws one anchor each time; from its next time, three.
    Merge(7);
    RunFor(1);
    Block(TowerCell).GalaxyPower = Whole;
    before = GivenOut();
    if (when == ERolePasses::BeforeTheSpan) pass();
  } else {
    if (when == ERolePasses::BeforeTheSpan) pass();
    Merge(7);
  }
  if (when == ERolePasses::Midway) {
    ASSERT_TRUE(RunUntil([&] { return GivenOut() > before; }, 10));
    ASSERT_LT(GivenOut() - before, Whole) << "no span left to cut";
  } else if (when == ERolePasses::AfterTheLast) {
    ASSERT_TRUE(RunUntil([&] { return GivenOut() - before == Whole; }, 10));
  }
  const int byThen = when == ERolePasses::BeforeTheSpan ? before : GivenOut();
  if (when != ERolePasses::BeforeTheSpan) pass();
  RunFor(10);
  EXPECT_EQ(GivenOut(), byThen) << "ids given out after the role had passed";
}

std::string NameOf(const testing::TestParamInfo<DecidersSpanTest::ParamType>& info) {
  static constexpr const char* Whens[] = {"BeforeTheSpan", "Midway", "AfterTheLast"};
  return ToText(std::get<0>(info.param)) + Whens[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(, DecidersSpanTest,
                         testing::Combine(testing::Values(Ghost, SuicideBomb, Poison),
                                          testing::Values(ERolePasses::BeforeTheSpan,
                                                          ERolePasses::Midway,
                                                          ERolePasses::AfterTheLast)),
                         NameOf);

}  // namespace
}  // namespace Lumaris
