// Each of the fifty skills, played from its shipped row.
#include <algorithm>
#include <set>

#include "base/Numbers.h"
#include "engine/render/Sprite.h"
#include "game/combat/points/Match3PointController.h"
#include "game/data/statics/Statics.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/BlockInfoSystem.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/anchors/SkillSpiderWeb.h"
#include "game/skills/buffs/BuffController.h"
#include "skills/SkillTest.h"

namespace Lumaris {
namespace {

using enum EBlockSkillType;

// The tower is merged to this level and Value and Base read the skill's numbers at it, so the
// expected amounts and the real hits come from the same level.
constexpr int Level = 7;
/// Closer than an enemy is wide, so that whatever lands on the road meets one.
constexpr int Spacing = 60;

// The one test fills road, merges the tower and hands over to ExpectFromMerge, whose default goes
// on to ExpectFromShots. The helpers read road, so a case that looks at the other board must
// refill it first.
class EverySkillTest : public SkillTest, public testing::WithParamInterface<EBlockSkillType> {
 protected:
  /// The front enemy first.
  EnemyList FillRoad(int groupId) {
    EnemyList enemies;
    // Placing starts 10 short of the road's end and goes back towards its start, which puts the
    // front enemy at index 0. On a road 1000 long they would stand at 990, 930 and so on down to
    // 30, 17 in all.
    for (int at = LineUtil::TotalLength() - 10; at > 0; at -= Spacing) {
      enemies.push_back(AddStandingEnemy(RoadAt(at), Plenty, EEnemyType::Normal, groupId));
    }
    return enemies;
  }

  // The lookup is dereferenced unchecked, so the key must be one that the skill under test has. A
  // fraction in the row's value is cut off, not rounded.
  int Value(std::string_view key) const {
    return TruncateToInt(
        BlockSkillControllerBase::GetSkillDataByLevel(*GetSkill().GetSkillInfoByKey(key), Level));
  }
  int Base() const { return GetSkill().GetAttackDamageByLevel(Level); }
  // The key's value is a percentage added to the base and rounded once: a base of 33 with 10
  // percent gives 33 + 3 = 36.
  int Boosted(std::string_view key) const {
    return Base() + RoundToInt(Base() * Value(key) / 100.);
  }

  // Ends at the first moment one enemy of road passes, and fails after 60 seconds without one. An
  // empty road can never pass.
  template <typename Test>
  bool Anyone(Test test) {
    return RunUntil([&] { return std::ranges::any_of(road, test); }, 60);
  }
  // The total loss must equal the amount exactly at some check; an enemy that goes from less to
  // more in one step does not count. A negative amount asks for health gained.
  bool AnyoneLoses(int damage) {
    return Anyone([&](const auto& enemy) { return Lost(enemy) == damage; });
  }
  bool AnyoneIsHeld(EMoveLockBy by) {
    return Anyone([&](const auto& enemy) { return enemy->IsMoveLockedBy(by); });
  }
  int TotalLost() const {
    int total = 0;
    for (const auto& enemy : road) total += Lost(enemy);
    return total;
  }
  /// The most bullets that are in the air at once.
  int LargestVolley(double seconds) {
    int most = 0;
    // The condition is there for its side effect: most starts at 0 and never falls, so it is never
    // below 0 and the run lasts the whole time, sampling the bullets at each check.
    RunUntil([&] { return (most = std::max(most, Match3::Bullets[0]->ActiveBulletCount())) < 0; },
             seconds);
    return most;
  }
  float SlowOf(const Ref<EnemyObject>& enemy) { return Match3::Enemies[0]->GetSpeedPercent(enemy); }

  void ExpectFromMerge();
  void ExpectFromShots();

  EnemyList road;
};

/// The skills that need no bullet; their towers hold fire.
void EverySkillTest::ExpectFromMerge() {
  // This is a Ref of its own, not a reference into road, so it still holds the first board's front
  // enemy after a case refills road.
  const Ref<EnemyObject> front = road[0];
  const auto buffs = Match3::Buffs[0];
  // Read before any more play is run, so that Coin and Gold can measure what was earned since.
  const int points = Match3::Points[0]->Point;
  switch (skillType) {
    case Wind:
      // The buff is looked for on the neighbouring cell, whereas Rampage below is checked on the
      // tower's own.
      EXPECT_EQ(buffs->GetAttackSpeedBuffAt(TowerCell + 1), Value("increase_percent"));
      break;
    case Critical: EXPECT_EQ(buffs->GetCriticalBuffAt(TowerCell + 1), Value("ratio")); break;
    case Rampage:
      EXPECT_EQ(buffs->GetAttackSpeedBuffAt(TowerCell), Value("speed_increment"));
      break;
    case Heat: {
      const auto delay = [] {
        return Match3::Bullets[0]->GetRespawnDelay(Match3::Bullets[0]->ShootingBlocks()[0]);
      };
      const float cool = delay();
      ASSERT_TRUE(RunUntil([&] { return delay() != cool; }));
      // The buff divides the delay: with a speed_buff of 50, a delay of 0.6 falls to 0.4, and 0.6
      // / 0.4 = 1.5.
      EXPECT_NEAR(cool / delay(), 1 + Value("speed_buff") / 100., 0.001);
      EXPECT_TRUE(RunUntil([&] { return delay() == cool; }, Value("active_time") + 0.1));
      break;
    }
    case Coin:
      EXPECT_TRUE(RunUntil([&] { return Match3::Points[0]->Point == points + Value("coin"); }));
      break;
    case Gold:
      RunFor(3);
      EXPECT_EQ(Match3::Points[0]->Point, points + 3 * Value("gold"));
      break;
    case Bless:
      EXPECT_EQ(std::tuple(Block(3).Level, Block(8).Level, Block(9).Level), std::tuple(1, 1, 0));
      break;
    case Ghost:
      RunFor(1);
      // The ghosts turn up on the other board. This must stop the test on failure, as the next
      // line reads the first of them.
      ASSERT_EQ(Match3::Enemies[1]->Enemies.size(), 3);
      EXPECT_EQ(Match3::Enemies[1]->Enemies[0]->EnemyData.Type, EEnemyType::GhostPvp);
      break;
    case Meteo:
    case Mine:
    case Poison: EXPECT_TRUE(AnyoneLoses(Value("damage"))); break;
    // No time is run here, so the enemy must be gone as soon as the merge is done. The list in
    // road keeps its size and serves as the count from before.
    case Predator: EXPECT_EQ(Match3::Enemies[0]->Enemies.size(), road.size() - 1); break;
    case Shotgun:
      RunFor(1);
      EXPECT_EQ(TotalLost(), Value("damage") * std::ssize(road));
      break;
    case SuicideBomb:
      RunFor(2);
      EXPECT_EQ(Lost(front), 3 * Value("damage"));
      break;
    case Storm:
      EXPECT_EQ(NextHit(front), Value("damage"));
      // The second enemy takes a reduced hit: 200 with a decrement of 15 percent leaves 170. The
      // tolerance of 1 allows for rounding.
      EXPECT_NEAR(NextHit(road[1]), Value("damage") * (1 - Value("damage_decrement") / 100.), 1);
      break;
    case SnowBall:
      EXPECT_EQ(NextHit(road[2]), Value("damage"));
      EXPECT_NEAR(SlowOf(road[2]), Value("speed_decrement"), 0.01);
      break;
    case Wave: {
      // The place has to be read before the hit, since the hit is what pushes the enemy along.
      const float y = PlaceOf(front).y;
      EXPECT_EQ(NextHit(front), Value("damage"));
      RunFor(1);
      EXPECT_NEAR(PlaceOf(front).y, y + Value("knock_back_length"), 1);
      break;
    }
    case FireWall:
      // The order matters: the single loss is waited for first, and the double one, a second hit
      // on the same enemy, can only come after it.
      EXPECT_TRUE(AnyoneLoses(Value("damage")) && AnyoneLoses(2 * Value("damage")));
      break;
    case Rock: EXPECT_TRUE(AnyoneIsHeld(EMoveLockBy::SkillRock)); break;
    case Trap: EXPECT_TRUE(AnyoneIsHeld(EMoveLockBy::SkillTrap)); break;
    case SpiderWeb:
      EXPECT_TRUE(Anyone([&](const auto& enemy) {
        return GetSkill<SkillSpiderWeb>().GetSpeedDecrement(enemy->Id) == Value("speed_decrement");
      }));
      break;
    case Potion:
      // This skill acts on the other board, so road is refilled there. The loss is negative
      // because the enemies gain health.
      road = FillRoad(1);
      EXPECT_TRUE(AnyoneLoses(-Value("pvp")));
      break;
    case Shield:
      road = FillRoad(1);
      // The check itself strikes: enemies are hit for 1 in turn until one hit is refused, which is
      // the shield at work.
      EXPECT_TRUE(Anyone([](const auto& enemy) { return !Hit(enemy, 1); }));
      break;
    case Clock:
      // Two raises after the merge must leave the enemies free, and the third must hold the whole
      // road.
      Raise(TowerCell);
      Raise(TowerCell);
      EXPECT_FALSE(front->IsMoveLockedBy(EMoveLockBy::SkillClock));
      Raise(TowerCell);
      for (const auto& enemy : road) EXPECT_TRUE(enemy->IsMoveLockedBy(EMoveLockBy::SkillClock));
      break;
    default: ExpectFromShots();
  }
}

void EverySkillTest::ExpectFromShots() {
  const Ref<EnemyObject> front = road[0];
  // The towers have held fire until now, so the losses counted below start with these shots.
  Match3::Bullets[0]->Run();
  switch (skillType) {
    case Light:
      EXPECT_EQ(NextHit(front), Base());
      EXPECT_EQ(NextHit(front), Base());
      // The sum over the road equals the front enemy's two hits, which shows that no other enemy
      // was hurt.
      EXPECT_EQ(TotalLost(), 2 * Base());
      break;
    case Fire:
      EXPECT_EQ(NextHit(front), Base());
      // With the shooting stopped, the next loss is the burn's and not another bullet's.
      Match3::Bullets[0]->Stop();
      EXPECT_EQ(NextHit(front), Value("damage"));
      break;
    case Lightning:
      NextHit(front);
      EXPECT_EQ(TotalLost(), Value("count") * Base());
      break;
    case Electric:
      EXPECT_EQ(NextHit(front), Base());
      EXPECT_TRUE(Base() > Lost(road[1]) && Lost(road[1]) > Lost(road[2]) && Lost(road[2]) > 0);
      break;
    case Volcano:
      EXPECT_EQ(NextHit(road[1]), Base());
      // Checked after the second enemy's hit: the front one must have been struck as well, and
      // just once.
      EXPECT_EQ(Lost(front), Base());
      break;
    case Laser:
      EXPECT_EQ(NextHit(front), Base());
      EXPECT_EQ(NextHit(front), Base() + Value("increase_range"));
      break;
    case Ice:
      NextHit(front);
      EXPECT_NEAR(SlowOf(front), Value("slow_percent"), 0.01);
      break;
    case Crack:
      EXPECT_EQ(NextHit(front), Base());
      EXPECT_FLOAT_EQ(front->EnemyData.CrackPercent, Value("additional_damage") / 100.f);
      EXPECT_EQ(NextHit(road[1]), Base());
      break;
    case Magnet: EXPECT_TRUE(AnyoneIsHeld(EMoveLockBy::MoveBack)); break;
    case Lock: EXPECT_TRUE(AnyoneIsHeld(EMoveLockBy::SkillLock)); break;
    case Sleep: EXPECT_TRUE(AnyoneIsHeld(EMoveLockBy::SkillClock)); break;
    case Wormhole: EXPECT_TRUE(RunUntil([&] { return front->LineIndex() == 0; }, 300)); break;
    case Absorb: {
      int hit = Base();
      // The raised hit may take many shots to come. Should 300 pass without one, hit is still the
      // base and the check below fails.
      for (int shot = 0; shot < 300 && hit == Base(); ++shot) hit = NextHit(front);
      EXPECT_EQ(hit, Base() + Value("damage_increment"));
      break;
    }
    case Power:
      EXPECT_EQ(NextHit(front), Base());
      // The same enemy is turned into a big one in place, so its type is the only thing that
      // differs between the two hits.
      front->EnemyData.Type = EEnemyType::Big;
      EXPECT_EQ(NextHit(front), Base() * Value("boss_buff"));
      break;
    case Synergy: EXPECT_EQ(NextHit(front), Base() + Value("damage")); break;
    case Energy:
      SetPoints(1000);
      // The bonus is a flat amount per 100 points, in spite of the key: 1000 points with a value
      // of 3 add 30.
      EXPECT_EQ(NextHit(front), Base() + 10 * Value("damage_percent"));
      break;
    case Infinity:
      Raise(TowerCell);
      EXPECT_EQ(NextHit(front), Base() + Value("damage_increment"));
      break;
    case Random:
      EXPECT_GT(std::set({NextHit(front), NextHit(front), NextHit(front)}).size(), 1);
      break;
    case IceCrusher:
      EXPECT_EQ(NextHit(front), Base());
      Match3::Effects[0]->DisplayIceParticleEffect(front);
      EXPECT_EQ(NextHit(front), Boosted("additional_damage"));
      break;
    case Solar:
      EXPECT_EQ(NextHit(front), Base());
      Match3::Blocks[0]->SetGaugeData(TowerCell, 15);
      EXPECT_EQ(NextHit(front), Boosted("damage"));
      break;
    case Switch:
      EXPECT_EQ(Match3::Buffs[0]->GetAttackSpeedBuffAt(TowerCell), Value("speed_increment"));
      Raise(TowerCell);
      EXPECT_EQ(NextHit(front), Boosted("additional_damage"));
      break;
    case Sniper:
      SetCriticalDamage(100);
      // Negative damage adds health, which leaves the second enemy with far more than the rest of
      // the road.
      Hit(road[1], -Plenty);
      // Goes through the hits before the critical one: with an active_count of 5, four pass here
      // and the fifth is checked. A critical damage of 100 percent doubles the base.
      for (int shot = 1; shot < Value("active_count"); ++shot) NextHit(road[1]);
      EXPECT_EQ(NextHit(road[1]), 2 * Base());
      break;
    case Fireworks:
      // The time run is longer than one attack interval and shorter than two.
      EXPECT_EQ(LargestVolley(GetSkill().GetAttackSpeedByLevel(Level) * 1.2), Value("count"));
      break;
    case Rocket:
      RunFor(GetSkill().GetAttackSpeedByLevel(Level) * 1.9);
      EXPECT_GT(TotalLost(), Value("count") * Base());
      break;
    case Double: EXPECT_EQ(LargestVolley(30), 2); break;
    case Crossbow:
      ASSERT_TRUE(AnyoneLoses(Base()));
      for (const auto& enemy : road) EXPECT_TRUE(Lost(enemy) == 0 || enemy->LineIndex() == 1);
      break;
    default: FAIL() << "The skill has no case";
  }
}

TEST_P(EverySkillTest, ActsInItsOwnWay) {
  Start(GetParam());
  road = FillRoad(0);
  // The road has to be full before the merge, as some skills act on it at once.
  const BlockData& tower = Merge(Level);
  ASSERT_EQ(tower.Level, Level);
  ExpectFromMerge();
}

INSTANTIATE_TEST_SUITE_P(, EverySkillTest, testing::ValuesIn([] {
                           std::vector<EBlockSkillType> types;
                           // Ids run from 1 up to and including the count. A new skill is thus
                           // taken in by itself, and fails until one of the two switches has a
                           // case for it.
                           for (int id = 1; id <= BlockSkillTypeCount; ++id)
                             types.push_back(static_cast<EBlockSkillType>(id));
                           return types;
                         }()),
                         [](const auto& info) { return ToText(info.param); });

TEST_F(SkillTest, EverySkillHasItsPicturesAndTexts) {
  for (const auto& [id, row] : Statics::Instance()->BlockSkill) {
    const auto type = static_cast<EBlockSkillType>(row->Id);
    SCOPED_TRACE(ToText(type));
    EXPECT_TRUE(EBlockSkillTypeExtension::ToSprite(type) &&
                EBlockSkillTypeExtension::ToUiSprite(type));
    std::vector keys{Format("BLOCK_INFO_NAME_{0}", row->Id),
                     Format("POPUP_SKILL_INFO_CONTENTS_{0}", row->Id)};
    // Entries are numbered from 1 in the order of SkillInfos, so skill 12 with two of them needs
    // texts ending in 12_1 and 12_2.
    for (int entry = 1; const BlockSkillInfo& info : BlockInfoSystem::Get(type).SkillInfos) {
      EXPECT_TRUE(Json::Parse(row->SkillInfo).Has(info.SkillInfo)) << info.SkillInfo;
      keys.push_back(Format("POPUP_SKILL_INFO_SPECIAL_ABILITY_{0}_{1}", row->Id, entry++));
    }
    // A key that comes back unchanged counts as one without a text.
    for (const std::string& key : keys) EXPECT_NE(LocaleUtil::ToLocale(key), key);
  }
}

TEST_F(SkillTest, EveryTowerTextIsFilledInEveryMode) {
  Start(Light);
  for (const auto& [id, row] : Statics::Instance()->BlockSkill) {
    const auto skill =
        EBlockSkillTypeExtension::CreateController(static_cast<EBlockSkillType>(row->Id), 0, *row);
    for (const EGameType mode : {EGameType::CoOp, EGameType::Single, EGameType::Pvp}) {
      Match3Config::GameType = mode;
      Match3Config::SingleGameType = ESingleGameType::SupportTower;
      for (const BlockData& block :
           {BlockData{.Level = 1}, BlockData{.Level = 7, .GaugeInfo = 15}}) {
        // A bracket left over is a placeholder not filled in, two dots are a sentence ended twice,
        // and INGAME is a text key shown raw.
        const std::string text = skill->GetTowerInfo(block);
        EXPECT_FALSE(text.empty() || Contains(text, "[") || Contains(text, "..") ||
                     Contains(text, "INGAME"))
            << text;
      }
    }
    // A block with nothing set has no text at all, unlike the two above.
    EXPECT_EQ(skill->GetTowerInfo({}), "");
  }
}

}  // namespace
}  // namespace Lumaris
