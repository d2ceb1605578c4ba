// The road that a returning player rebuilds from the snapshot against the one it was taken from:
// every kind of enemy with every lasting effect, on both boards, snapshot at every stage of the
// walk. A copy that walks on where the other's stands, or faster, counts at its own goal an enemy
// that the other side's towers stop.
#include <map>
#include <string>
#include <vector>

#include "base/Text.h"
#include "game/combat/anchors/ELineAnchorType.h"
#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/anchors/RoadAnchors.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/EnemyRejoinData.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/skills/EBlockSkillType.h"
#include "support/CombatTest.h"
#include "support/ExpectedErrors.h"

namespace Lumaris {
namespace {

using enum EEnemyType;

/// The frames of the rebuild, in which the rebuilt road walks on.
constexpr float MaxWalkDuringRebuild = 10;
/// A rock stops an enemy at a reach that it draws afresh at each look, on each copy of the road.
constexpr float RockReachSpread =
    LineAnchorRock::RockNotMovableThresholdMax - LineAnchorRock::RockNotMovableThresholdMin;
constexpr Vec3 Tower{160, 300, 0};
/// A second and a half from the spawn point.
constexpr Vec3 AheadOnTheRoad{56, 300, 0};

/// Within the length of a turn, at the speed of every kind here.
bool IsNearACorner(Vec3 at) {
  for (const int group : {0, 1}) {
    for (const Vec2 corner : LineUtil::GetCorners(group))
      if (glm::distance(corner, Vec2(at)) < 40) return true;
  }
  return false;
}

constexpr EEnemyType Kinds[] = {Normal,    Big,       Small,      GhostPvp,
                                BossMeteo, BossChill, BossMortar, BossHack};

struct Effect {
  const char* Name;
  std::function<void(Match3EnemyController&, Ref<EnemyObject>)> Apply;
};

const Effect Effects[] = {
    {"none", [](Match3EnemyController&, Ref<EnemyObject>) {}},
    {"slowed",
     [](Match3EnemyController& board, Ref<EnemyObject> enemy) { board.MakeSlow(enemy, 40); }},
    {"asleep", [](Match3EnemyController&,
                  Ref<EnemyObject> enemy) { enemy->MoveLock(false, EMoveLockBy::SkillClock); }},
};

/// What the road shows of an enemy, and what decides where it goes next.
struct Look {
  Vec3 At;
  float Facing = 0;
  std::string State;
};

Look Describe(const Ref<EnemyObject>& enemy, const Match3EnemyController& board) {
  std::string locks;
  for (const EMoveLockBy by : {EMoveLockBy::SkillClock, EMoveLockBy::SkillRock,
                               EMoveLockBy::SkillTrap, EMoveLockBy::BossUseSkill})
    if (enemy->IsMoveLockedBy(by)) locks += Format(" locked {0}", static_cast<int>(by));
  return {enemy->LocalPosition(), enemy->SpriteTransform()->LocalRotation(),
          Format("slowed {0:0} hp {1}/{2}{3}", board.GetSpeedPercent(enemy), enemy->EnemyData.Hp,
                 enemy->EnemyData.OriginHp, locks)};
}

using Road = std::map<int, Look>;

class RebuiltRoad : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    // When a boss strikes is the master's to say, which a local match cannot show.
    for (const EEnemyType boss : {BossMeteo, BossChill, BossMortar, BossHack})
      SetEnemyInfo(boss, R"({"time": "1000", "cool_time": "1000"})");
    // The clock keeps its sleepers in the snapshot, and only a board with webs is slowed by one.
    decks[0][0] = decks[1][0] = EBlockSkillType::Clock;
    decks[0][1] = decks[1][1] = EBlockSkillType::SpiderWeb;
    StartMatch(EGameType::Pvp);
  }

  static Road Look() {
    Road road;
    for (const int group : {0, 1}) {
      const Ref<Match3EnemyController> board = Match3::Enemies[group];
      for (const Ref<EnemyObject>& enemy : board->Enemies) {
        if (!enemy->Destroyed) road[enemy->Id] = Describe(enemy, *board);
      }
    }
    return road;
  }

  /// Each kind with each effect on each board, all from the spawn point at once.
  void Populate() {
    for (const int group : {0, 1}) {
      const Ref<Match3EnemyController> board = Match3::Enemies[group];
      for (const EEnemyType kind : Kinds) {
        for (const Effect& effect : Effects) {
          const int id = SharedObjectCreator::GenerateSharedId(group, ESharedObjectGroup::Enemy);
          Await(board->SpawnEnemy(0, {kind, 1000 + id % 1000}, id, 0));
          names[id] = Format("board {0} kind {1} {2}", group, static_cast<int>(kind), effect.Name);
          applies[id] = &effect;
        }
      }
    }
  }

  template <typename Anchor>
  Ref<Anchor> Take(ELineAnchorType type, int group) {
    const Ref<LineAnchorObject> anchor = Await(Match3Pool::LineAnchor()->Get(type));
    anchor->RegisterSharedObject(LineAnchorTypeExtension::ToSharedObjectType(type), group);
    return anchor.As<Anchor>();
  }

  /// Snapshots the road at each stage of the enemies' walk, after `placeLaneObjects` once they
  /// are on their way, and rebuilds from each. The last is taken on the last segment, and the
  /// walk after it ends just before the first enemy's arrival.
  void ExpectEachRebuildToGoOnAsTheOriginal(const std::function<void()>& placeLaneObjects = {}) {
    constexpr double StageSeconds = 4;
    constexpr double WalkOnSeconds = 3;
    constexpr int Stages = 4;
    struct Stage {
      Bytes Snapshot;
      Road Then;
      Road After;
    };
    std::vector<Stage> stages;
    // A local match has no room to keep the goals' hearts: the rebuilt goals read none, and the
    // first one's fall finds no lobby to go home to. The goals get their first count back below.
    Testing::AllowError("The room has no property RH");
    Testing::AllowError("Asset singleton instance should be initialized");
    Testing::AllowError("an empty reference to Lumaris::LobbyMain");

    Populate();
    RunFor(0.2);
    for (const int group : {0, 1}) {
      for (const Ref<EnemyObject>& enemy : Match3::Enemies[group]->Enemies)
        applies[enemy->Id]->Apply(*Match3::Enemies[group], enemy);
    }
    if (placeLaneObjects) placeLaneObjects();
    for (int stage = 0; stage < Stages; ++stage) {
      RunFor(StageSeconds - WalkOnSeconds);
      stages.push_back({Match3RejoinData::CreateRejoinData(), Look(), {}});
      RunFor(WalkOnSeconds);
      stages.back().After = Look();
    }

    for (int stage = 0; stage < Stages; ++stage) {
      SCOPED_TRACE(Format("snapshot {0}", stage));
      DisposeMatch();
      Match3::RejoinData = Match3RejoinData::Decode(stages[stage].Snapshot);
      RejoinMatch();
      for (const int group : {0, 1}) Match3::EndPoints[group]->StopGameByMapTool();
      {
        SCOPED_TRACE("as rebuilt");
        ExpectSame(stages[stage].Then);
      }
      RunFor(WalkOnSeconds);
      {
        SCOPED_TRACE("walked on");
        ExpectSame(stages[stage].After);
      }
    }
  }

  void ExpectSame(const Road& original) {
    const Road rebuilt = Look();
    for (const auto& [id, look] : original) {
      SCOPED_TRACE(names[id]);
      const auto found = rebuilt.find(id);
      ASSERT_NE(found, rebuilt.end());
      EXPECT_EQ(found->second.State, look.State);
      EXPECT_NEAR(glm::distance(Vec2(found->second.At), Vec2(look.At)), 0, positionSpread)
          << look.At.x << "," << look.At.y << " rebuilt at " << found->second.At.x << ","
          << found->second.At.y;
      EXPECT_NEAR(found->second.At.z, look.At.z, 0.2 + positionSpread / 100);
      // Near a corner either may still be turning, or be past it on the other side of the
      // snapshot's rounding.
      if (!IsNearACorner(look.At)) {
        EXPECT_NEAR(std::remainder(found->second.Facing - look.Facing, 360.f), 0, 1);
      }
    }
    EXPECT_EQ(rebuilt.size(), original.size());
  }

  std::map<int, std::string> names;
  std::map<int, const Effect*> applies;
  float positionSpread = MaxWalkDuringRebuild;
};

// Walked on from the snapshot, the rebuilt road stands as the original one stood, and goes on as
// it went on: each enemy where it was, facing its way, as slow and as held.
TEST_F(RebuiltRoad, StandsAndWalksOnAsTheRoadItWasTakenFrom) {
  ExpectEachRebuildToGoOnAsTheOriginal();
}

// The same, with a lane object on each road ahead of the enemies, which holds or slows each that
// comes to it: it holds them in the rebuilt road too, for as long.
class RebuiltRoadWith : public RebuiltRoad, public testing::WithParamInterface<ELineAnchorType> {};

TEST_P(RebuiltRoadWith, HoldsWhatTheLaneObjectHeld) {
  ExpectEachRebuildToGoOnAsTheOriginal([this] {
    for (const int group : {0, 1}) {
      switch (GetParam()) {
        case ELineAnchorType::Rock:
          positionSpread = MaxWalkDuringRebuild + RockReachSpread;
          Take<LineAnchorRock>(ELineAnchorType::Rock, group)->Create(-1, Tower, AheadOnTheRoad, 30);
          break;
        case ELineAnchorType::Trap:
          Take<LineAnchorTrap>(ELineAnchorType::Trap, group)->Create(-1, Tower, AheadOnTheRoad, 6);
          break;
        default:
          Take<LineAnchorSpiderWeb>(ELineAnchorType::SpiderWeb, group)
              ->Create(-1, Tower, AheadOnTheRoad, 30, 30);
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(, RebuiltRoadWith,
                         testing::Values(ELineAnchorType::Rock, ELineAnchorType::Trap,
                                         ELineAnchorType::SpiderWeb),
                         [](const auto& info) {
                           switch (info.param) {
                             case ELineAnchorType::Rock: return "Rock";
                             case ELineAnchorType::Trap: return "Trap";
                             default: return "SpiderWeb";
                           }
                         });

// What a snapshot says lasts on an enemy is taken only within what the game itself gives: a peer
// may not stop an enemy for good, or for an hour.
TEST(EnemyRejoinDataLasting, IsReadOnlyWithinWhatTheGameGives) {
  using Lasting = EnemyRejoinData::Lasting;
  const std::pair<const char*, bool> entries[] = {
      {"20005:slow:40.00", true},
      {"20005:trap:5.50", true},
      {"20005:trap:60.00", true},
      {"20005:slow:100.00", false},
      {"20005:slow:0.00", false},
      {"20005:slow:-5", false},
      {"20005:trap:61", false},
      {"20005:trap:nan", false},
      {"-3:slow:40", false},
      {"20005:lock:3", false},
      {"7:1:3", false},
      {"20005:slow", false},
      {"20005:3:56.00:312.50:1:40:50:0", false},
  };
  for (const auto& [entry, isRead] : entries) {
    SCOPED_TRACE(entry);
    const auto lasting = Lasting::Parse(entry);
    EXPECT_EQ(lasting.has_value(), isRead);
    if (lasting) EXPECT_EQ(lasting->ToString(), Format("{0},", entry));
  }
}

}  // namespace
}  // namespace Lumaris
