// The road that a returning player rebuilds from the snapshot against the one it was taken from:
// every kind of enemy with every lasting effect, on both boards, snapshot at every stage of the
// walk. A copy that walks on where the other's stands, or faster, counts at its own goal an enemy
// that the other side's towers stop.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "base/Text.h"
#include "game/combat/anchors/CrossingAnchors.h"
#include "game/combat/anchors/ELineAnchorType.h"
#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/anchors/RoadAnchors.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/combat/anchors/TimedAnchor.h"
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
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/anchors/LineAnchorSkill.h"
#include "game/skills/anchors/MergeAnchorSkills.h"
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

  /// `Populate`, with each enemy's effect applied once all are on their way.
  void PopulateWithEffects() {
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
  }

  /// Rebuilds from `snapshot` with each kind of lane object's entries, "a,b,c", made again by
  /// `spoil`.
  void RebuildWithLaneObjects(const Bytes& snapshot,
                              const std::function<std::string(const std::string&)>& spoil) {
    const std::shared_ptr<Match3RejoinData> data = Match3RejoinData::Decode(snapshot);
    ASSERT_TRUE(data);
    for (auto& [actor, text] : data->LineAnchors) {
      std::vector<std::string> kinds;
      for (const std::string& kind : SplitNonEmpty(text, ';')) {
        const size_t dash = kind.find('-');
        kinds.push_back(kind.substr(0, dash + 1) + spoil(kind.substr(dash + 1)));
      }
      text = Join(kinds, ";") + ";";
    }
    RebuildFrom(data);
  }

  /// Ends the match and rebuilds it from `data`, with no goal to end it.
  void RebuildFrom(std::shared_ptr<Match3RejoinData> data) {
    DisposeMatch();
    Match3::RejoinData = std::move(data);
    RejoinMatch();
    for (const int group : {0, 1}) Match3::EndPoints[group]->StopGameByMapTool();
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
    PopulateWithEffects();
    if (placeLaneObjects) placeLaneObjects();
    for (int stage = 0; stage < Stages; ++stage) {
      RunFor(StageSeconds - WalkOnSeconds);
      stages.push_back({Match3RejoinData::CreateRejoinData(), Look(), {}});
      RunFor(WalkOnSeconds);
      stages.back().After = Look();
    }

    for (int stage = 0; stage < Stages; ++stage) {
      SCOPED_TRACE(Format("snapshot {0}", stage));
      RebuildFrom(Match3RejoinData::Decode(stages[stage].Snapshot));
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

/// Another word for each entry of a board's enemies, under the same id: a weaker enemy, a slow
/// near to a stop and the longest hold.
std::string Reworded(const std::string& entry) {
  std::vector<std::string> fields = Split(entry, ':');
  if (fields.size() == 3) fields[2] = fields[1] == "slow" ? "99.00" : "60.00";
  if (fields.size() == 8) fields[5] = fields[6] = "1";
  return Join(fields, ":");
}

// A snapshot that names an enemy, or what lasts on it, more than once builds it once, as its first
// entry has it, and only on its own board, and no more of them than a board follows: a second
// enemy under one id takes none of the hits that the other side sends for it, and walks on to the
// goal.
TEST_F(RebuiltRoad, BuildsEachEnemyOnceAsItsFirstEntryHasIt) {
  using Entries = std::vector<std::string>;
  // Every other entry of a board's list, for either board.
  std::map<int, Entries> others;
  const std::pair<const char*, std::function<Entries(const Entries&)>> forms[] = {
      {"each entry twice",
       [](const Entries& entries) {
         Entries twice;
         for (const std::string& entry : entries) twice.insert(twice.end(), 2, entry);
         return twice;
       }},
      {"the list again",
       [](const Entries& entries) {
         Entries again = entries;
         again.insert(again.end(), entries.begin(), entries.end());
         return again;
       }},
      {"the list again reworded",
       [](const Entries& entries) {
         Entries again = entries;
         for (const std::string& entry : entries) again.push_back(Reworded(entry));
         return again;
       }},
      {"the other board's too",
       [&](const Entries& entries) {
         Entries both = entries;
         for (const auto& [actor, theirs] : others) {
           if (theirs != entries) both.insert(both.end(), theirs.begin(), theirs.end());
         }
         return both;
       }},
      {"more than a board follows",
       [](const Entries& entries) {
         Entries flood = entries;
         const int first = ToInt(Split(entries.front(), ':')[0]);
         const int block = first - first % SharedObjectCreator::MaxSharedObjectCount;
         for (int more = 0; more < 2 * Match3EnemyController::MaxFollowedEnemies; ++more) {
           std::vector<std::string> fields = Split(entries.front(), ':');
           fields[0] = Format("{0}", block + 5000 + more);
           flood.push_back(Join(fields, ":"));
         }
         return flood;
       }},
  };
  PopulateWithEffects();
  Take<LineAnchorTrap>(ELineAnchorType::Trap, 0)->Create(-1, Tower, AheadOnTheRoad, 6);
  RunFor(2);
  const Bytes snapshot = Match3RejoinData::CreateRejoinData();
  const Road then = Look();
  const std::shared_ptr<Match3RejoinData> taken = Match3RejoinData::Decode(snapshot);
  ASSERT_TRUE(taken);
  for (const auto& [actor, text] : taken->EnemyData) others[actor] = SplitNonEmpty(text, ',');

  for (const auto& [name, spoil] : forms) {
    SCOPED_TRACE(name);
    const std::shared_ptr<Match3RejoinData> data = Match3RejoinData::Decode(snapshot);
    ASSERT_TRUE(data);
    for (auto& [actor, text] : data->EnemyData) {
      const Entries entries = SplitNonEmpty(text, ',');
      ASSERT_TRUE(std::ranges::any_of(entries, [](const std::string& entry) {
        return Split(entry, ':').size() == 3;
      })) << "a board with nothing lasting on its enemies";
      text = Join(spoil(entries), ",") + ",";
    }
    RebuildFrom(data);
    if (name == std::string_view("more than a board follows")) {
      for (const int group : {0, 1}) {
        EXPECT_EQ(std::ssize(Match3::Enemies[group]->Enemies),
                  Match3EnemyController::MaxFollowedEnemies);
      }
      for (const auto& [id, look] : then) EXPECT_TRUE(Look().contains(id)) << names[id];
    } else {
      ExpectSame(then);
    }
  }
}

// A snapshot's word of how long a lane object lasts or holds, and of how much a web slows, is taken
// only within what the game gives: a peer may not set down a rock, a trap or a web for good, nor a
// web that stops the road.
TEST_F(RebuiltRoad, TakesALaneObjectsTimeAndSlowOnlyWithinWhatTheGameGives) {
  Testing::AllowError("The room has no property RH");
  for (const int group : {0, 1}) {
    Take<LineAnchorRock>(ELineAnchorType::Rock, group)->Create(-1, Tower, AheadOnTheRoad, 3);
    Take<LineAnchorTrap>(ELineAnchorType::Trap, group)->Create(-1, Tower, AheadOnTheRoad, 3);
    Take<LineAnchorSpiderWeb>(ELineAnchorType::SpiderWeb, group)
        ->Create(-1, Tower, AheadOnTheRoad, 30, 3);
  }
  RunFor(1);
  const Bytes snapshot = Match3RejoinData::CreateRejoinData();
  // "id:x:y:block", then a web's slow and time left, a rock's time left or a trap's hold.
  constexpr size_t OwnFields = 4;
  for (const char* hostile : {"1e30", "99999", "61", "100", "1000", "-5", "-1e30"}) {
    SCOPED_TRACE(hostile);
    RebuildWithLaneObjects(snapshot, [&](const std::string& kind) {
      std::vector<std::string> entries;
      for (const std::string& entry : SplitNonEmpty(kind, ',')) {
        std::vector<std::string> fields = Split(entry, ':');
        for (size_t field = OwnFields; field < fields.size(); ++field) fields[field] = hostile;
        entries.push_back(Join(fields, ":"));
      }
      return Join(entries, ",");
    });
    int rebuilt = 0;
    for (const int group : {0, 1}) {
      for (const auto& [type, anchors] : Match3::Skills[group]->ActiveLineAnchors) {
        for (const Ref<LineAnchorObject>& anchor : anchors) {
          const std::vector<std::string> fields = Split(anchor->GetRejoinData(), ':');
          ASSERT_GT(fields.size(), OwnFields);
          ++rebuilt;
          const size_t seconds = type == ELineAnchorType::SpiderWeb ? OwnFields + 1 : OwnFields;
          EXPECT_LE(ToFloat(fields[seconds]), EnemyRejoinData::Lasting::MaxTrapSeconds)
              << anchor->GetRejoinData();
          EXPECT_GE(ToFloat(fields[seconds]), 0) << anchor->GetRejoinData();
          if (type == ELineAnchorType::SpiderWeb) {
            EXPECT_LT(ToInt(fields[OwnFields]), 100) << anchor->GetRejoinData();
            EXPECT_GE(ToInt(fields[OwnFields]), 0) << anchor->GetRejoinData();
          }
        }
      }
    }
    // A rock or a web with no time left is over at once.
    EXPECT_EQ(rebuilt, ToFloat(hostile) > 0 ? 6 : 2);
  }
}

// A match whose first board throws every kind of lane object that strikes, and whose second board
// throws none of them.
class RebuiltRoadOfStrikingLaneObjects : public RebuiltRoad {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    using enum EBlockSkillType;
    decks[0] = {Mine, Poison, FireWall, Potion, Shield};
    StartMatch(EGameType::Pvp);
  }
};

// A snapshot's word of a lane object's damage, critical ratio and a mine's reach is taken only
// within what the thrower's towers give at their top level, and none from a board whose deck has no
// such tower: a peer may not lay a mine that strikes the whole road, or a wall that kills at a
// touch.
TEST_F(RebuiltRoadOfStrikingLaneObjects,
       TakesALaneObjectsStrikeOnlyWithinWhatTheThrowersTowersGive) {
  Testing::AllowError("The room has no property RH");
  const auto greatest = [](ELineAnchorType type, int thrower) {
    const auto skill = Match3::Skills[thrower]->GetController<LineAnchorSkill>(
        LineAnchorTypeExtension::GetRelatedSkillType(type));
    return skill ? TruncateToInt(skill->GreatestData()) : 0;
  };
  const Ref<SkillMine> mines = Match3::Skills[0]->GetController<SkillMine>(EBlockSkillType::Mine);
  ASSERT_TRUE(mines);
  const int widest = mines->GreatestRange();
  ASSERT_GT(widest, 0);
  // Each as its thrower's top tower lays it, on both boards, however few the deck has.
  std::vector<std::string> mineIds;
  for (const int thrower : {0, 1}) {
    const int crossed = LineAnchorObject::GetTargetGroupIdByCrossingAnchor(thrower);
    const Ref<LineAnchorMine> mine = Take<LineAnchorMine>(ELineAnchorType::Mine, thrower);
    mineIds.push_back(std::to_string(mine->SharedId));
    mine->Create(-1, Tower, AheadOnTheRoad, greatest(ELineAnchorType::Mine, 0), 30, widest);
    for (const auto [type, board] : {std::pair{ELineAnchorType::Poison, thrower},
                                     {ELineAnchorType::FireWall, thrower},
                                     {ELineAnchorType::Potion, crossed},
                                     {ELineAnchorType::Shield, crossed}})
      Take<DamagingAnchor>(type, board)
          ->Create(-1, Tower, AheadOnTheRoad, greatest(type, 0), 30, 30);
  }
  // The crossing ones fly over to the other board first.
  RunFor(3);
  const Bytes snapshot = Match3RejoinData::CreateRejoinData();
  // "id:x:y:block", then the damage, the critical ratio, and a mine's reach or the time left.
  constexpr size_t Damage = 4, Critical = 5, Reach = 6;
  for (const char* hostile :
       {"", "1e30", "2147483647", "99999", "101", "-1", "-2147483648", "junk"}) {
    SCOPED_TRACE(hostile);
    RebuildWithLaneObjects(snapshot, [&](const std::string& kind) {
      if (!*hostile) return kind;
      std::vector<std::string> entries;
      for (const std::string& entry : SplitNonEmpty(kind, ',')) {
        std::vector<std::string> fields = Split(entry, ':');
        fields[Damage] = fields[Critical] = hostile;
        // The others' is the time left, taken apart.
        if (std::ranges::count(mineIds, fields[0]) > 0) fields[Reach] = hostile;
        entries.push_back(Join(fields, ":"));
      }
      return Join(entries, ",");
    });
    int rebuilt = 0;
    for (const int board : {0, 1}) {
      for (const auto& [type, anchors] : Match3::Skills[board]->ActiveLineAnchors) {
        const int thrower = LineAnchorTypeExtension::IsCrossingAnchor(type)
                                ? LineAnchorObject::GetSrcGroupIdByCrossingAnchor(board)
                                : board;
        for (const Ref<LineAnchorObject>& anchor : anchors) {
          const std::vector<std::string> fields = Split(anchor->GetRejoinData(), ':');
          ASSERT_GT(fields.size(), Reach) << anchor->GetRejoinData();
          ++rebuilt;
          const int most = greatest(type, thrower);
          // What play gives stands as it was; the second board's deck throws none of these.
          if (!*hostile) {
            EXPECT_EQ(ToInt(fields[Damage]), thrower == 0 ? most : 0) << anchor->GetRejoinData();
            EXPECT_EQ(ToInt(fields[Critical]), 30) << anchor->GetRejoinData();
            continue;
          }
          EXPECT_GE(ToInt(fields[Damage]), 0) << anchor->GetRejoinData();
          EXPECT_LE(ToInt(fields[Damage]), most) << anchor->GetRejoinData();
          EXPECT_GE(ToInt(fields[Critical]), 0) << anchor->GetRejoinData();
          EXPECT_LE(ToInt(fields[Critical]), 100) << anchor->GetRejoinData();
          if (type == ELineAnchorType::Mine) {
            EXPECT_GE(ToInt(fields[Reach]), 0) << anchor->GetRejoinData();
            EXPECT_LE(ToInt(fields[Reach]), thrower == 0 ? widest : 0) << anchor->GetRejoinData();
          }
        }
      }
    }
    EXPECT_EQ(rebuilt, 10);
  }
}

// The master's word of a lane object in play is held to the same: its own tower at its top level.
TEST_F(RebuiltRoadOfStrikingLaneObjects, TakesTheMastersLaneObjectOnlyAsHardAsItsTowersStrike) {
  constexpr int Damage = 4;
  int id = SharedObjectCreator::GenerateSharedId(0, ESharedObjectGroup::LineAnchor);
  for (const float hostile : {1e30f, 2147483647.f, 99999.f, -5.f}) {
    SCOPED_TRACE(hostile);
    for (const ELineAnchorType type : {ELineAnchorType::Mine, ELineAnchorType::Poison,
                                       ELineAnchorType::FireWall, ELineAnchorType::Potion}) {
      Match3::Skills[0]->CreateAnchorByMaster(type, 0, ++id, Match3Config::MaxBlockLevel, hostile,
                                              30, Tower, AheadOnTheRoad, -1);
    }
  }
  RunFor(3);
  int thrown = 0;
  for (const int board : {0, 1}) {
    for (const auto& [type, anchors] : Match3::Skills[board]->ActiveLineAnchors) {
      const auto skill = Match3::Skills[0]->GetController<LineAnchorSkill>(
          LineAnchorTypeExtension::GetRelatedSkillType(type));
      ASSERT_TRUE(skill);
      for (const Ref<LineAnchorObject>& anchor : anchors) {
        ++thrown;
        const int damage = ToInt(Split(anchor->GetRejoinData(), ':')[Damage]);
        EXPECT_GE(damage, 0) << anchor->GetRejoinData();
        EXPECT_LE(damage, TruncateToInt(skill->GreatestData())) << anchor->GetRejoinData();
      }
    }
  }
  EXPECT_EQ(thrown, 16);
}

// A snapshot that names a lane object more than once builds it once, and no more of them than a
// board holds: the sync refuses a second one under an id, which would lie on the road unseen by
// the authority's word on it.
TEST_F(RebuiltRoad, BuildsEachLaneObjectOnce) {
  Testing::AllowError("The room has no property RH");
  for (const int group : {0, 1}) {
    Take<LineAnchorRock>(ELineAnchorType::Rock, group)->Create(-1, Tower, AheadOnTheRoad, 30);
    Take<LineAnchorSpiderWeb>(ELineAnchorType::SpiderWeb, group)
        ->Create(-1, Tower, AheadOnTheRoad, 30, 30);
  }
  RunFor(1);
  const Bytes snapshot = Match3RejoinData::CreateRejoinData();
  const auto rebuildWith = [&](const std::function<std::string(const std::string&)>& spoil) {
    RebuildWithLaneObjects(snapshot, spoil);
    std::vector<size_t> counts;
    for (const int group : {0, 1}) {
      size_t count = 0;
      for (const auto& [type, anchors] : Match3::Skills[group]->ActiveLineAnchors)
        count += anchors.size();
      counts.push_back(count);
    }
    return counts;
  };
  EXPECT_EQ(rebuildWith([](const std::string& entries) { return entries + "," + entries; }),
            (std::vector<size_t>{2, 2}));
  const auto flood = [](const std::string& entries) {
    std::string more = entries;
    std::vector<std::string> fields = Split(SplitNonEmpty(entries, ',').front(), ':');
    const int first = ToInt(fields[0]);
    for (int id = first + 1; id < first + 400; ++id) {
      fields[0] = Format("{0}", id);
      more += "," + Join(fields, ":");
    }
    return more;
  };
  for (const size_t count : rebuildWith(flood)) EXPECT_LE(count, 300);
}

// A shield keeps in the snapshot the enemies inside it, and is rebuilt holding only enemies on its
// road, each once: a peer's text may name any id, again and again, or thousands of them.
TEST_F(RebuiltRoad, RebuildsAShieldHoldingOnlyTheEnemiesOnItsRoad) {
  Testing::AllowError("The room has no property RH");
  Populate();
  // Laid at once, as a rebuilt one is: the snapshot's ids are all that it holds.
  for (const int group : {0, 1})
    Take<LineAnchorShield>(ELineAnchorType::Shield, group)
        ->Create(-1, Tower, AheadOnTheRoad, 10, 0, 30, true);
  RunFor(1);
  const Bytes snapshot = Match3RejoinData::CreateRejoinData();
  const int onTheRoad = Match3::Enemies[0]->Enemies.front()->Id;
  const auto ids = [](int first, int count) {
    std::vector<int> made;
    for (int id = first; id < first + count; ++id) made.push_back(id);
    return made;
  };
  const struct {
    const char* What;
    std::vector<int> Added;
    bool HoldsTheOneOnTheRoad;
  } named[] = {
      {"one on the road, again and again", std::vector<int>(500, onTheRoad), true},
      {"none on the board", {-1, 0, 7, 999999, onTheRoad + 100000}, false},
      {"thousands", ids(onTheRoad - 2000, 4000), true},
  };
  for (const auto& [what, added, holdsTheOne] : named) {
    SCOPED_TRACE(what);
    RebuildWithLaneObjects(snapshot, [&](const std::string& kind) {
      std::vector<std::string> entries;
      for (const std::string& entry : SplitNonEmpty(kind, ','))
        entries.push_back(entry + ":" + Join(added, ":"));
      return Join(entries, ",");
    });
    int rebuilt = 0;
    for (const int group : {0, 1}) {
      std::vector<std::string> onBoard;
      for (const Ref<EnemyObject>& enemy : Match3::Enemies[group]->Enemies)
        if (!enemy->Destroyed) onBoard.push_back(std::to_string(enemy->Id));
      for (const Ref<LineAnchorObject>& anchor :
           Match3::Skills[group]->ActiveLineAnchors.Get(ELineAnchorType::Shield)) {
        ++rebuilt;
        // "id:x:y:block", then the damage, the critical ratio, the time left and who is held.
        const std::vector<std::string> fields = Split(anchor->GetRejoinData(), ':');
        ASSERT_GE(fields.size(), 7u) << anchor->GetRejoinData();
        std::vector<std::string> held(fields.begin() + 7, fields.end());
        EXPECT_LE(held.size(), onBoard.size()) << anchor->GetRejoinData();
        for (const std::string& id : held)
          EXPECT_EQ(std::ranges::count(onBoard, id), 1) << id << " in " << anchor->GetRejoinData();
        if (group == 0)
          EXPECT_EQ(std::ranges::count(held, std::to_string(onTheRoad)), holdsTheOne ? 1 : 0);
        std::ranges::sort(held);
        EXPECT_EQ(std::ranges::adjacent_find(held), held.end()) << anchor->GetRejoinData();
      }
    }
    EXPECT_EQ(rebuilt, 2);
  }
}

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
