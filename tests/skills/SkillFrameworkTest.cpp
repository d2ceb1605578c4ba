/*
 * Checks what skills share, whatever they do: how a card's class raises a row's numbers, how texts
 * are filled in, how per-tower records go through a rejoin, and how buffs change the firing delay.
 * The tests of numbers and texts build a small probe skill straight from a row, while those of
 * buffs and delays start a match and ask its controllers. Rows and decks are static input, so a
 * test writes them before it makes its probe or starts its match. Expected values are mostly
 * written as the sum or quotient that yields them.
 */
#include "game/combat/bullets/BulletController.h"
#include "game/data/records/RuleRecords.h"
#include "game/data/statics/Statics.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/skills/EBlockSkillType.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/UpdatableBlockSkillBase.h"
#include "game/skills/buffs/BuffController.h"
#include "game/skills/buffs/BuffSkills.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

using enum EBlockSkillType;

class SkillFrameworkTest : public CombatTest {
 protected:
  // Keeps what the two list readers make of the same "time" entry, so that a test can set them
  // side by side.
  struct ProbeSkill : UpdatableBlockSkillBase<int> {
    void ParseSkillInfoData(const Json& info, const Json& delta) override {
      wholes = ReadIntList(info, delta, "time", "");
      decimals = ReadFloatList(info, delta, "time", "");
    }
    // The level comes from the block on the board and not from the text, so a restored record may
    // hold another value than the one that was saved.
    void AddActiveDataByRejoinData(int blockId, BlockDataPtr block) override {
      AddActiveData(blockId, block->Level);
    }

    std::vector<int> wholes;
    std::vector<float> decimals;
  };

  /// On a card of the third class.
  Owned<ProbeSkill> MakeProbe(const StaticBlockSkill& row) {
    // Two classes above the one where this rareness starts, so each delta counts twice: a damage
    // of 10 with a delta of 5 becomes 20.
    const int firstClass =
        Statics::Instance()->GetInitialClassByRareness(EBlockSkillTypeExtension::ToRareness(Fire));
    Server::Instance()->Relay->LocalPlayerInfo.SkillLevels[Fire] = firstClass + 2;
    auto skill = MakeOwned<ProbeSkill>();
    skill->Init(0, Fire, row);
    return skill;
  }

  static StaticBlockSkill ProbeRow() {
    StaticBlockSkill row;
    row.AttackDamage = "10,20,";
    row.DamageDelta = 5;
    row.AttackSpeed = "1.5";
    row.SpeedDelta = -0.25f;
    row.SkillInfo = R"({"time":"5,4,3,2","chance":2.5})";
    row.SkillInfoDelta = R"({"time":"2"})";
    return row;
  }

  /// The red and yellow towers get these skills, with their built-in numbers.
  void StartWith(EBlockSkillType red, EBlockSkillType yellow = Light) {
    decks[0][0] = red;
    decks[0][1] = yellow;
    // Clears only the two texts. An AttackSpeed that a test wrote beforehand stays, but a
    // SkillInfo would be lost, so tests with their own SkillInfo set up the match themselves.
    for (const EBlockSkillType type : {red, yellow}) {
      SkillRow(type).SkillInfo = "{}";
      SkillRow(type).TowerInfo = "";
    }
    StartMatch(EGameType::Pvp);
  }
};

TEST_F(SkillFrameworkTest, TheCardsClassRaisesEveryNumber) {
  const auto skill = MakeProbe(ProbeRow());
  // Levels outside the list take its nearest end: 0 gives the first entry, 10 + 2 * 5, and 7 the
  // last, 20 + 2 * 5.
  EXPECT_EQ(skill->GetAttackDamageByLevel(0), 20);
  EXPECT_EQ(skill->GetAttackDamageByLevel(7), 30);
  EXPECT_EQ(skill->GetAttackSpeedByLevel(3), 1);
  EXPECT_EQ(*skill->GetSkillInfoByKey("time"), (std::vector<float>{9, 8, 7, 6}));
  EXPECT_EQ(skill->wholes, (std::vector{9, 8, 7, 6}));
  // The delta has one entry for a list of four. The whole-number reader adds it to all of them,
  // the decimal reader to the first alone: 5 + 2 * 2 is 9, and 4, 3 and 2 stay.
  EXPECT_EQ(skill->decimals, (std::vector<float>{9, 4, 3, 2}));
  EXPECT_EQ(EBlockSkillTypeExtension::ToClassBase1(EBlockSkillRareness::Legend, 0), 1);
}

TEST_F(SkillFrameworkTest, TheTowerInfoFillsItsPlaceholders) {
  Testing::ExpectError("SkillInfo doesn't have key 'gone'");
  StaticBlockSkill row = ProbeRow();
  row.TowerInfo =
      "attack_damage,skill_info.time[NL],skill_info.[NL]time,skill_info.chance[GP],skill_info.gone";
  LocaleUtil::Dictionary["INGAME_TOWER_INFO_1"] = "[0] [1] [2] [3] [4] [0]";
  const auto skill = MakeProbe(row);
  // Damage is 30 times the galaxy power of 3, and the chance 2.5 * 3. Where [NL] stands matters:
  // behind the key it picks 7 out of 9, 8, 7, 6, before the key 6. A key that is missing shows as
  // two dots.
  EXPECT_EQ(skill->GetTowerInfo({.Level = 2, .GalaxyPower = 3}), "90 7 6 7.5 .. 90");
  EXPECT_EQ(skill->GetTowerInfo({.Level = 0}), "");
}

TEST_F(SkillFrameworkTest, ARowWithoutNumbersNeverShoots) {
  Testing::ExpectError("no valid attack_damage");
  StaticBlockSkill row = ProbeRow();
  // One unreadable entry among the speeds is enough to take the damage away too.
  row.AttackSpeed = "1,x";
  EXPECT_EQ(MakeProbe(row)->GetAttackDamageByLevel(1), 0);
}

TEST_F(SkillFrameworkTest, PerTowerRecordsKeepTheirOrderThroughARejoin) {
  StartMatch(EGameType::Pvp);
  SetBoard("r2 . r5");
  const std::vector ids{Block(2).BlockId, Block(0).BlockId};
  const auto skill = MakeProbe(ProbeRow());
  // Neither in board order nor free of repeats: the second mention of a tower must not move it to
  // the back. 777 and 778 are on no block and must be gone after the restore.
  for (const int id : {ids[0], 777, ids[1], ids[0]}) skill->AddActiveData(id, 1);
  const auto restored = MakeProbe(ProbeRow());
  restored->UpdateByRejoinData(skill->GetRejoinData() + "778,");
  EXPECT_EQ(restored->ActiveBlockIds(), ids);
  // The record was saved with 1, but the tower stands at level 5.
  EXPECT_EQ(restored->GetActiveData(ids[0]), 5);
  Block(0).HasIceBox = true;
  EXPECT_TRUE(restored->IsActivatable(ids[0]));
  EXPECT_FALSE(restored->IsActivatable(ids[1]));
}

TEST_F(SkillFrameworkTest, WindAndCriticalBuffTheTowersAroundThem) {
  SkillRow(Wind).AttackSpeed = "1.2";
  StartWith(Wind, Critical);
  SetBoard("r2 . r5 . . . . y2");
  EXPECT_EQ(Match3::Buffs[1]->GetAttackSpeedBuffAt(0), 1);
  EXPECT_EQ(Match3::Buffs[0]->GetAttackSpeedBuffAt(29), 0);
  // A buff of 50 percent divides the delay by 1.5, from 1.2 to 0.8 seconds; it doesn't take half
  // of it off.
  EXPECT_FLOAT_EQ(Match3::Bullets[0]->GetRespawnDelay(Match3::Bullets[0]->ShootingBlocks()[0]),
                  1.2f / 1.5f);
  Block(0).GalaxyPower = 3;
  EXPECT_EQ(Match3::Buffs[0]->GetAttackSpeedBuffAt(1), 80 * 3);
  EXPECT_EQ(Match3::Buffs[0]->GetCriticalBuffAt(14), 5);
  EXPECT_EQ(Match3::Buffs[0]->GetCriticalBuffAt(15), 0);

  const auto shown = [] {
    return Match3Pool::ParticleEffect()->ActiveItems().at(EEffectType::SkillWind).size();
  };
  RunFor(1.2);
  EXPECT_EQ(shown(), 6u);
  SetBoard("r2");
  RunFor(1.2);
  // Half the count for one Wind tower instead of two, so what the removed tower showed has to run
  // out within this time.
  EXPECT_EQ(shown(), 3u);
}

TEST_F(SkillFrameworkTest, AHeatedTowerDividesWhatTheWindLeftOfItsDelay) {
  SkillRow(Heat).AttackSpeed = "1.2";
  SkillRow(Heat).SkillInfo = R"({"cool_time":"0.5","speed_buff":"20","active_time":"5"})";
  SkillRow(Wind).SkillInfo = R"({"increase_percent":"50"})";
  decks[0][0] = Heat;
  decks[0][1] = Wind;
  StartMatch(EGameType::Pvp);
  SetBoard("r1 y1");
  // Only a tower that has just risen takes up the heat.
  Match3::TowerControllers[0]->UpgradeAt(0, ELevelChangeBy::NotDefined, 1);
  const auto delay = [] {
    return Match3::Bullets[0]->GetRespawnDelay(Match3::Bullets[0]->ShootingBlocks()[0]);
  };
  EXPECT_FLOAT_EQ(delay(), 1.2f / 1.5f);
  ASSERT_TRUE(RunUntil([&] { return delay() < 1.2f / 1.5f; }, 1));
  // The two buffs divide one after the other, 1.2 / 1.5 / 1.2 or about 0.67. Added up to 70
  // percent they would give about 0.71.
  EXPECT_FLOAT_EQ(delay(), 1.2f / 1.5f / 1.2f);
}

TEST_F(SkillFrameworkTest, ADelayBelowZeroBecomesTheShortestButZeroStaysZero) {
  SkillRow(Heat).AttackSpeed = "-0.5";
  SkillRow(Light).AttackSpeed = "0";
  StartWith(Heat, Light);
  SetBoard("r1 y1");
  const auto bullets = Match3::Bullets[0];
  ASSERT_EQ(bullets->ShootingBlocks().size(), 2u);
  EXPECT_FLOAT_EQ(bullets->GetRespawnDelay(bullets->ShootingBlocks()[0]), 0.02f);
  EXPECT_EQ(bullets->GetRespawnDelay(bullets->ShootingBlocks()[1]), 0);

  // Far enough that no bullet lands meanwhile: the second tower fires every frame, the first
  // every other one.
  AddStandingEnemy({664, 100});
  bullets->Run();
  Step(10);
  EXPECT_EQ(bullets->ActiveBulletCount(), 10 + 5);
}

TEST_F(SkillFrameworkTest, RampageNeedsACrowd) {
  StartWith(Rampage);
  SetBoard("r3");
  for (int count = 0; count < 8; ++count) {
    // Asked before each enemy is added, so this covers crowds of none to seven; the eighth brings
    // the buff.
    EXPECT_EQ(Match3::Buffs[0]->GetAttackSpeedBuffAt(0), 0);
    AddStandingEnemy({56, 100});
  }
  EXPECT_EQ(Match3::Buffs[0]->GetAttackSpeedBuffAt(0), 10);
}

TEST_F(SkillFrameworkTest, ACriticalHitAddsTheCardsShare) {
  StartMatch(EGameType::Pvp);
  SetCriticalDamage(50);
  // The result is the extra damage alone: half of 5, cut to the whole number 2. A ratio of 100
  // makes the critical hit certain, and one below zero rules it out.
  EXPECT_EQ(Match3::Buffs[0]->GetCriticalDamageByCriticalRatio(5, 100), 2);
  EXPECT_EQ(Match3::Buffs[0]->GetCriticalDamageByCriticalRatio(5, -100), 0);
}

}  // namespace

}  // namespace Lumaris
