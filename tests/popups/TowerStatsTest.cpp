/*
 * Checks how tower figures are turned into the texts of a tower's details. Each test builds one
 * skill row in memory and passes it to static functions, so no game has to run. A comma-separated
 * list holds one value for each block level, while a delta is added for each tower level above the
 * first. Upgrade lists tell the difference from the first block level, not from the level before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Enum.h"
#include "game/data/records/RuleRecords.h"
#include "game/popups/towers/TowerStats.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Fills only the fields these tests need. The "{}" defaults stand for a skill without extra
// abilities and without growth.
StaticBlockSkill Row(EBlockSkillType type, std::string damage, int damageDelta = 0,
                     std::string info = "{}", std::string infoDelta = "{}") {
  StaticBlockSkill row;
  row.Id = ToInt(type);
  row.AttackDamage = std::move(damage);
  row.DamageDelta = damageDelta;
  row.SkillInfo = std::move(info);
  row.SkillInfoDelta = std::move(infoDelta);
  return row;
}

TEST(TowerStatsTest, DamageGrowsByTowerLevelAndByBlockLevel) {
  const StaticBlockSkill row = Row(EBlockSkillType::Fire, "10,12,15,20,26,33,41", 3);
  // Tower level 4 is three steps above the first: 10 + 3 * 3 = 19.
  EXPECT_EQ(TowerStats::GetAttackDamageByClass(row, 4), "19");
  EXPECT_EQ(TowerStats::GetDamageByTowerLevelUp(row), "3");
  // Each entry is measured against the first value, 10: 12 gives 2, 15 gives 5 and 41 gives 31.
  EXPECT_THAT(TowerStats::GetDamageByBlockUpgrade(row),
              ElementsAre("0", "2", "5", "10", "16", "23", "31"));

  // A tower that deals no damage shows a dash, and a delta of zero gives an empty text.
  const StaticBlockSkill quiet = Row(EBlockSkillType::Fire, "0");
  EXPECT_EQ(TowerStats::GetAttackDamageByClass(quiet, 1), "-");
  EXPECT_EQ(TowerStats::GetDamageByTowerLevelUp(quiet), "");
}

TEST(TowerStatsTest, SpeedChangesAreTrimmedDecimals) {
  StaticBlockSkill row = Row(EBlockSkillType::Fire, "1");
  row.AttackSpeed = "1.5,1.4,1.3";
  row.SpeedDelta = -0.05f;
  // Two steps above level 1: 1.5 - 2 * 0.05 = 1.4.
  EXPECT_FLOAT_EQ(TowerStats::GetAttackSpeedByClass(row, 3), 1.4f);
  EXPECT_THAT(TowerStats::GetAttackSpeedByTowerUpgrade(row), ElementsAre("0", "-0.1", "-0.2"));

  row.AttackSpeed = "1.5,1.25,0.5";
  // Only the decimals that are needed remain: 1.25 - 1.5 is "-0.25", and 0.5 - 1.5 is "-1" without
  // ".0".
  EXPECT_THAT(TowerStats::GetAttackSpeedByTowerUpgrade(row), ElementsAre("0", "-0.25", "-1"));
}

TEST(TowerStatsTest, InfinityAddsItsDamageAtEveryBlockLevel) {
  // The single value 5 is repeated as a step over seven block levels, up to 6 * 5 = 30. The tower
  // delta of 9 has no part in it.
  const StaticBlockSkill row = Row(EBlockSkillType::Infinity, "5", 9);
  EXPECT_THAT(TowerStats::GetDamageByBlockUpgrade(row),
              ElementsAre("0", "5", "10", "15", "20", "25", "30"));
}

TEST(TowerStatsTest, RandomDamageIsARangeWhoseHighEndGrows) {
  const StaticBlockSkill row = Row(EBlockSkillType::Random, "3", 0,
                                   R"({"random_damage":"0-10,2-14"})", R"({"random_damage":2})");
  // The low end is the row's own damage, 3, and not the 0 of the range.
  EXPECT_EQ(TowerStats::GetAttackDamageByClass(row, 1), "3 ~ 10");
  // Only the high end grows with the tower: 10 + 2 * 2 = 14.
  EXPECT_EQ(TowerStats::GetAttackDamageByClass(row, 3), "3 ~ 14");
  EXPECT_EQ(TowerStats::GetDamageByTowerLevelUp(row), "2");
  // The upgrade compares the high ends of the two ranges, 14 - 10 = 4.
  EXPECT_THAT(TowerStats::GetDamageByBlockUpgrade(row), ElementsAre("0", "4"));

  // Without a delta for the random damage the text stays empty, even at level 1 where nothing
  // would be added.
  const StaticBlockSkill undefined =
      Row(EBlockSkillType::Random, "3", 0, R"({"random_damage":"0-10,2-14"})");
  EXPECT_EQ(TowerStats::GetAttackDamageByClass(undefined, 1), "");
}

TEST(TowerStatsTest, AbilitiesShowTheirValueAtTheTowerLevel) {
  using Data = SkillInfoItem::ItemData;
  const StaticBlockSkill row =
      Row(EBlockSkillType::Fire, "1", 0,
          R"({"duration":"1.5","area":"10-20,10-26","chain":"2,3,5"})", R"({"duration":"0.5"})");
  // 1.5 + 2 * 0.5 = 2.5 at level 3. A single value has no block levels to compare, so that list
  // stays empty.
  EXPECT_EQ(TowerStats::GetSpecialAbilityContents(row, "duration", "s", 3),
            (Data{.Current = "2.5s", .TowerLevelUp = "0.5"}));
  EXPECT_EQ(TowerStats::GetSpecialAbilityContents(row, "area", "", 1),
            (Data{.Current = "10 ~ 20:", .BlockUpgrade = {"0", "6"}}));
  // With no delta, level 2 still shows 2. The block levels are told against the first: 3 - 2 and 5
  // - 2.
  EXPECT_EQ(TowerStats::GetSpecialAbilityContents(row, "chain", "", 2),
            (Data{.Current = "2", .BlockUpgrade = {"0", "1", "3"}}));

  // An ability the row does not have shows a dash without its unit, and both upgrade fields stay
  // empty.
  const Data missing = TowerStats::GetSpecialAbilityContents(row, "stun", "s", 1);
  EXPECT_EQ(missing.Current, "-");
  EXPECT_THAT(missing.TowerLevelUp, IsEmpty());
  EXPECT_THAT(missing.BlockUpgrade, IsEmpty());
}

}  // namespace
}  // namespace Lumaris
