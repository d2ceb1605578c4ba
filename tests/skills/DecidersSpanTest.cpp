// What the deciding side makes one after another, with a gap of play between: the ghosts of a
// merge, a tower's tracers and its thrown anchors. Once the role has passed to the other, the rest
// would be in no copy of the new master's, and their shared ids would be given out again there.

#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/skills/Sleepers.h"
#include "game/skills/anchors/LineAnchorSkill.h"
#include "game/skills/hit/SkillSleep.h"
#include "game/skills/tracers/LineTracerPool.h"
#include "game/skills/tracers/SkillLineTracerBase.h"
#include "skills/SkillTest.h"

namespace Lumaris {
namespace {

using enum EBlockSkillType;

enum class ERolePasses { BeforeTheSpan, Midway, AfterTheLast };

/// Each of them makes three, one after another.
constexpr int Whole = 3;

class DecidersTest : public SkillTest {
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

class DecidersSpanTest
    : public DecidersTest,
      public testing::WithParamInterface<std::tuple<EBlockSkillType, ERolePasses>> {};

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

/// Whether the pool has an idle object of the kind, given at once, or must make one, which it gives
/// in the next frame.
enum class EPool { HoldsOne, IsEmpty };

class DecidersFetchTest : public DecidersTest,
                          public testing::WithParamInterface<std::tuple<EBlockSkillType, EPool>> {
 protected:
  /// The anchors and tracers on either road, flying or landed.
  static int OnTheRoads() {
    int count = 0;
    const auto live = [](const auto& objects) {
      return static_cast<int>(
          std::ranges::count_if(objects, [](const auto& o) { return bool(o); }));
    };
    for (int groupId = 0; groupId < 2; ++groupId) {
      for (const auto& anchors : Match3::Skills[groupId]->ActiveLineAnchors.Values())
        count += live(anchors);
      for (const auto& tracers : Match3::Skills[groupId]->ActiveLineTracers.Values())
        count += live(tracers);
    }
    return count;
  }

  /// Leaves `pool` with one idle object of `key`, or none, holding those that it takes out.
  template <typename Pool, typename Key, typename Held>
  void Ready(Pool& pool, Key key, EPool state, Held& held) {
    while (pool.GetPoolCount(key) > 0) held.push_back(Await(pool.Get(key)));
    if (state == EPool::HoldsOne) pool.Push(Await(pool.Get(key)));
  }

  static ELineAnchorType AnchorOf(EBlockSkillType skill) {
    for (int type = 0; type < LineAnchorTypeCount; ++type) {
      const auto anchor = static_cast<ELineAnchorType>(type);
      if (LineAnchorTypeExtension::GetRelatedSkillType(anchor) == skill) return anchor;
    }
    throw std::invalid_argument("no anchor");
  }

  std::vector<Ref<LineAnchorObject>> heldAnchors;
  std::vector<Ref<LineTracerObject>> heldTracers;
};

// This side's own anchor or tracer is made once its object is fetched, in the next frame from an
// empty pool; the role may pass in that frame. Then the new master decides, and this side makes
// nothing: it gave the id out and placed the object, which the new master's copy never showed.
TEST_P(DecidersFetchTest, MakesNothingFetchedOnceTheRoleHasPassed) {
  const auto [type, pool] = GetParam();
  Start(type);
  SetBoard("r3");
  const int tower = Block(0).BlockId;
  const Vec3 from = Match3::Blocks[0]->GetBlockObjectById(tower)->GetNode()->LocalPosition();
  const Vec3 onTheRoad(RoadAt(300), 0);

  const auto anchors = Match3::Skills[0]->GetCapability<LineAnchorSkill>(type);
  const auto tracers = Match3::Skills[0]->GetCapability<SkillLineTracerBase>(type);
  ASSERT_TRUE(anchors || tracers);
  if (anchors) Ready(*Match3Pool::LineAnchor(), AnchorOf(type), pool, heldAnchors);
  if (tracers) Ready(*Match3Pool::LineTracer(), tracers->Type, pool, heldTracers);
  const int before = GivenOut();
  const int onTheRoadsBefore = OnTheRoads();

  if (anchors) anchors->CreateAnchor(3, 1, 0, from, onTheRoad, tower);
  if (tracers) tracers->SpawnTracer(3, 1, 0, tower);
  // In the same frame: the fetch from an empty pool is still out.
  GameConfig::LocalTest = false;
  RunFor(3);
  const int made = pool == EPool::HoldsOne ? 1 : 0;
  EXPECT_EQ(GivenOut() - before, made) << "ids given out";
  EXPECT_EQ(OnTheRoads() - onTheRoadsBefore, made) << "on the roads";
}

INSTANTIATE_TEST_SUITE_P(, DecidersFetchTest,
                         testing::Combine(testing::Values(Poison, Potion, SnowBall, SuicideBomb),
                                          testing::Values(EPool::HoldsOne, EPool::IsEmpty)),
                         [](const auto& info) {
                           return ToText(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == EPool::HoldsOne ? "HoldsOne"
                                                                              : "IsEmpty");
                         });

// A tower's hit puts its enemy to sleep by this side's roll at once, and tells of it once the
// sleep's effect is fetched, in the next frame from an empty pool. Where the role passed in that
// frame the roll is the new master's to make: told, it came from one that may decide no more, and
// untold, the enemy stood asleep here until a hit while it walked on the new master's copy.
TEST_F(DecidersTest, ASleepRolledAsTheRolePassesIsUndone) {
  for (const bool isFetched : {false, true}) {
    SCOPED_TRACE(isFetched ? "the role passes once the sleep is shown" : "as it is fetched");
    StartPlain(Sleep, R"({"ratio":"100"})");
    SetBoard("r3");
    const Ref<EnemyObject> enemy = Stand(300);
    GetSkill<SkillSleep>().PostBulletDestroy(enemy, BulletOf(0), true);
    ASSERT_TRUE(Sleepers::IsAsleep(enemy));
    if (isFetched) {
      ASSERT_TRUE(
          RunUntil([&] { return enemy->HasSkillEffectByType(EEffectType::SkillClockSleep); }, 1));
    } else {
      ASSERT_FALSE(enemy->HasSkillEffectByType(EEffectType::SkillClockSleep));
    }
    GameConfig::LocalTest = false;
    RunFor(1);
    EXPECT_EQ(Sleepers::IsAsleep(enemy), isFetched);
    EXPECT_EQ(enemy->HasSkillEffectByType(EEffectType::SkillClockSleep), isFetched);
  }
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
