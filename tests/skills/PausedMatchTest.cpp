// While a match stands paused (an outage under the loading view), nothing that lasts in it uses up
// its time: each kind goes on after the pause from where it stood, and ends when its time of play
// says so. What stops the match otherwise (its end, a tutorial's talk) leaves that time running, so
// that what the end card or the lesson waits for still comes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "game/app/GameManager.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/EBlockType.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/match/spawning/ObstacleSpawner.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/ObstacleLayer.h"
#include "game/presentation/board/ObstacleObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/skills/Sleepers.h"
#include "game/skills/gauges/SkillClock.h"
#include "skills/SkillTest.h"

namespace Lumaris {
namespace {

using enum EBlockSkillType;

constexpr int ObstacleCell = 8;

struct LastingKind {
  const char* Name;
  EBlockSkillType Skill;
  const char* SkillInfo;
  /// Starts it; what it gives is whether it still stands.
  std::function<std::function<bool()>()> Begin;
  /// Its time of play from the start, or none where something else than time ends it.
  std::optional<double> Lasts;
  /// What this side tells a returner or the other copy of its time left, where it tells any.
  std::function<std::string()> Told = [] { return std::string(); };
  /// It counts on its skill's own updates, which every stop of the match stops, rather than on
  /// the clock of play.
  bool OnTheSkillsUpdates = false;
};

std::string BoxLeft(int cell) {
  const Ref<BlockObject> view = Match3::Blocks[0]->ViewAt(cell);
  return FormatNumber(view->GetIceBoxRemainTime() + view->GetHackedBoxRemainTime(), "0.00");
}

class PausedMatchTest : public SkillTest {
 protected:
  std::vector<LastingKind> Kinds() {
    return {
        {"a trap's hold", Light, "{}",
         [this] {
           const Ref<EnemyObject> enemy = Stand(100);
           LineAnchorTrap::HoldEnemy(enemy, 3);
           // The jaws that show it shut and open with the hold.
           return [enemy] {
             return enemy->IsMoveLockedBy(EMoveLockBy::SkillTrap) &&
                    enemy->HasSkillEffectByType(EEffectType::TrapEnemyEffect);
           };
         },
         3, [] { return Match3::Enemies[0]->ToRejoinData(); }},
        {"a lock", Lock, R"({"ratio":100,"time":"3"})",
         [this] {
           SetBoard("r1");
           const Ref<EnemyObject> enemy = Stand(100);
           Arrive(enemy);
           return [enemy] { return enemy->IsMoveLockedBy(EMoveLockBy::SkillLock); };
         },
         3},
        {"a sleep, which only play that hurts nobody ends", Clock, "{}",
         [this] {
           const Ref<EnemyObject> enemy = Stand(100);
           GetSkill<SkillClock>().Sleep(enemy);
           return [enemy] { return Sleepers::IsAsleep(enemy); };
         },
         std::nullopt, [] { return Sleepers::ToRejoinData(0); }},
        {"a burn", Fire, R"({"duration":3})",
         [this] {
           SetBoard("r1");
           const Ref<EnemyObject> enemy = Stand(100);
           Arrive(enemy);
           RunFor(0.1);
           return [enemy] { return enemy->HasSkillEffectByType(EEffectType::SkillFire); };
         },
         3, [] { return std::to_string(Lost(Match3::Enemies[0]->Enemies.front())); }, true},
        {"a merge's series of strikes", Predator, "{}",
         [this] {
           SetBoard("r1");
           const Ref<EnemyObject> boss = Stand(100, 100'000, EEnemyType::Big);
           Match3::Blocks[0]->SetGalaxyPowerValue(0, 3);
           Raise(0);
           // A strike bites a boss by a tenth of its life; the series ends with the third.
           return [boss] { return Lost(boss) < 3 * 10'000; };
         },
         0.4, [] { return std::to_string(Lost(Match3::Enemies[0]->Enemies.front())); }},
        {"a block's ice box", Light, "{}",
         [] {
           Match3::Blocks[0]->SetIceBox(0, 3);
           return [] { return Block(0).HasIceBox; };
         },
         3, [] { return BoxLeft(0); }},
        {"a hacked box", Light, "{}",
         [] {
           Match3::Blocks[0]->SetHackedBox(1, 3);
           return [] { return Block(1).HasHacked; };
         },
         3, [] { return BoxLeft(1); }},
        {"an ice obstacle", Light, "{}",
         [this] {
           Match3::Spawners[0]->Obstacle->CreateObstacle(ObstacleCell, EObstacleType::IceBox);
           Settle();
           const auto ice = Match3::Obstacles[0]->Layer->Item(ObstacleCell).As<ObstacleIceBox>();
           if (ice) ice->Thaw(3);
           return [] { return Match3::Obstacles[0]->HasObstacleAt(ObstacleCell); };
         },
         3,
         [] {
           const auto ice = Match3::Obstacles[0]->Layer->Item(ObstacleCell).As<ObstacleIceBox>();
           return ice ? FormatNumber(ice->RemainTime(), "0.00") : std::string("gone");
         }},
    };
  }

  /// Starts the kind afresh, and lets a little of its time go by.
  std::function<bool()> Begin(const LastingKind& kind) {
    if (Match3::Initialized) DisposeMatch();
    StartPlain(kind.Skill, kind.SkillInfo);
    const std::function<bool()> stands = kind.Begin();
    RunFor(Before(kind));
    return stands;
  }
  static double Before(const LastingKind& kind) {
    return kind.Lasts ? std::min(1.0, *kind.Lasts / 3) : 1.0;
  }
  /// Each kind that only the clock of play ends, stopped by `stop` a little into its time, runs
  /// out in its time all the same.
  void ExpectEachToRunOutThrough(const std::function<void()>& stop) {
    for (const LastingKind& kind : Kinds()) {
      if (!kind.Lasts || kind.OnTheSkillsUpdates) continue;
      SCOPED_TRACE(kind.Name);
      const std::function<bool()> stands = Begin(kind);
      stop();
      ExpectToLastItsTime(kind, stands);
    }
  }
  /// It stands just short of its time from the start, and not just past it.
  void ExpectToLastItsTime(const LastingKind& kind, const std::function<bool()>& stands) {
    RunFor(*kind.Lasts - Before(kind) - 0.25);
    EXPECT_TRUE(stands());
    RunFor(0.5);
    EXPECT_FALSE(stands());
  }
};

TEST_F(PausedMatchTest, EveryKindOfLastingThingKeepsItsTimeThroughAPauseLongerThanItLasts) {
  for (const LastingKind& kind : Kinds()) {
    SCOPED_TRACE(kind.Name);
    const std::function<bool()> stands = Begin(kind);
    ASSERT_TRUE(stands());
    const std::string told = kind.Told();

    GameManager::Instance()->PauseGame(false);
    RunFor(30);
    EXPECT_TRUE(stands());
    EXPECT_EQ(kind.Told(), told);
    GameManager::Instance()->ResumeGame(false);

    if (!kind.Lasts) {
      RunFor(0.2);
      EXPECT_TRUE(stands());
      continue;
    }
    ExpectToLastItsTime(kind, stands);
  }
}

// A match may end while it stands paused (the other's give-up under an outage): the end stops the
// skills, but nothing that the pause held stands for good behind the end card.
TEST_F(PausedMatchTest, AMatchThatEndsWhilePausedLetsWhatLastsRunOutInItsTime) {
  ExpectEachToRunOutThrough([this] {
    GameManager::Instance()->PauseGame(false);
    RunFor(5);
    GroupableObject::ForEachGroup([](int groupId) { Match3::GetInstance(groupId)->StopGame(); });
  });
}

// A tutorial's talk stops the enemies for its words, but what lasts runs on under it, as it did
// before the match had a clock of play.
TEST_F(PausedMatchTest, ATutorialsTalkLeavesWhatLastsRunning) {
  ExpectEachToRunOutThrough(
      [] { GameManager::Instance()->PauseGame(false, GameManager::EPause::TutorialTalk); });
}

// What keeps a cell busy (a galaxy block forming, a boss's meteors landing) is part of the board
// coming to rest, as a cascade is, and every pause waits for that rest: a return's snapshot, the
// end card, a match held under the loading view. It finishes under the pause.
TEST_F(PausedMatchTest, ACellStillBusyComesToRestUnderAPause) {
  StartPlain(Light);
  Match3::Blocks[0]->CreateGalaxyPowerBlock(4);
  RunFor(0.1);
  GameManager::Instance()->PauseGame(false);
  ASSERT_FALSE(Match3::Stables[0]->IsStable());
  EXPECT_TRUE(RunUntil([] { return Match3::Stables[0]->IsStable(); }, 3));
  EXPECT_EQ(Block(4).Type, EBlockType::GalaxyPower);
}

}  // namespace
}  // namespace Lumaris
