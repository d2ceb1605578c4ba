/*
 * Checks how wave tables are read from static sheets and then extended without end. A test fills a
 * sheet through SetSheet, Import reads it into a wave object, and each UpdateDefenceData call
 * appends one more set of waves based on the last ones. Expected values are worked out from a few
 * small rows, and the row numbered -9999 carries the settings for generating. The last tests hold
 * hostile counts and the real tables to their size limits.
 */
#include <gmock/gmock.h>

#include <limits>

#include "base/Log.h"
#include "base/Text.h"
#include "game/data/records/WaveSheetRecords.h"
#include "game/data/statics/StaticTable.h"
#include "game/data/statics/Statics.h"
#include "game/match/defence/WaveData.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

using enum EEnemyType;

class WaveDataTest : public CombatTest {
 protected:
  /// Rows are "wave phase type hp hp_delta repeat point [additional_data]"; the delay is 1.5.
  template <typename Row>
  static void SetSheet(StaticTable<Row>& sheet, std::initializer_list<std::string_view> rows) {
    sheet.Clear();
    for (const std::string_view text : rows) {
      // Cells are split at spaces, so the JSON in the last cell must contain none. A row without
      // that cell gets an empty one from the resize.
      std::vector<std::string> cells = Split(text, ' ');
      cells.resize(8);
      const auto row = std::make_shared<Row>();
      row->Wave = ToInt(cells[0]);
      // Not each sheet's row type has a phase or a health step. The cell keeps its place in the
      // text regardless, and its value is dropped where the field does not exist.
      if constexpr (requires { row->Phase; }) row->Phase = ToInt(cells[1]);
      row->Type = ToInt(cells[2]);
      row->Hp = ToInt(cells[3]);
      if constexpr (requires { row->HpDelta; }) row->HpDelta = ToInt(cells[4]);
      row->Repeat = ToInt(cells[5]);
      row->Point = ToInt(cells[6]);
      row->AdditionalData = cells[7];
      row->Delay = 1.5f;
      // Rows are keyed by their running position, not by wave number, so the order in the list is
      // the order in the sheet.
      sheet.Add(sheet.Count(), row);
    }
  }

  template <typename Waves>
  static Waves Import() {
    // The sheet has to be filled before this point, because the object reads the statics once
    // here.
    Waves waves;
    waves.UpdateDataByStatic();
    return waves;
  }
};

TEST_F(WaveDataTest, CoOpWavesGrowAndTheirBossesCycle) {
  SetSheet(
      Statics::Instance()->WaveCoop,
      {"8 0 1 1000 50 10 20", "9 0 1003 5000 0 1 205",
       R"(-9999 0 0 0 0 0 0 {"boss_data":{},"wave_data":{"enemy_count":3,"child":{"info":[{}],"wave":[{"idx":1}]}}})"});
  auto waves = Import<CoopWaveData>();
  // An enemy count of 3 includes the boss: this call adds waves 10 and 11 and the boss wave 12.
  waves.UpdateDefenceData();
  EXPECT_EQ(waves.GetEnemyHpAt(10), 1170);
  EXPECT_EQ(waves.GetEnemyHpAt(11), 1880);
  EXPECT_EQ(waves.GetEnemyHpDeltaAt(11), 80);
  EXPECT_EQ(waves.GetNextBossType(10), BossMortar);
  EXPECT_EQ(waves.GetEnemyHpAt(12), 10200);
  EXPECT_EQ(waves.GetEnemyPointAt(12, BossMortar), 300);
  EXPECT_EQ(waves.GetEnemyHalfPointAt(12), 150);
  // Half of 205 gives 102, while the versus test gets 4 from 7. Both fit rounding a half to the
  // even neighbour, and neither always-up nor always-down would give the two.
  EXPECT_EQ(waves.GetEnemyHalfPointAt(9), 102);
  EXPECT_EQ(waves.GetEnemyPointAt(12, GhostCoOp), 30);
  EXPECT_TRUE(waves.GetChildData(10).empty());
  // The child's idx of 1 counts from zero within the set, so it lands on wave 11 and wave 10 has
  // none. Its health is three times that wave's: 3 * 1880 = 5640.
  EXPECT_EQ(waves.GetChildData(11)[0].Hp, 5640);
  EXPECT_EQ(waves.GetEnemyPointAt(11, Big), 150);
  waves.UpdateDefenceData();
  // The second set covers waves 13 to 15, and its boss is of another kind than the one at 12.
  EXPECT_EQ(waves.GetEnemyTypeAt(15), BossMeteo);
}

TEST_F(WaveDataTest, VersusAddsAPhaseAndDropsTheOldest) {
  SetSheet(
      Statics::Instance()->WaveNormal,
      {"0 2 1 10 0 1 5", "-1 2 1001 99 0 1 7", "28 3 1 500 0 8 15", "29 3 1 900 0 2 99",
       R"(-9999 0 0 0 0 0 0 {"boss_data":{},"wave_data":{"enemy_count":2,"hp_delta_extra":50}})"});
  auto waves = Import<PvpWaveData>();
  // Versus keeps bosses apart from the numbered waves: the row of wave -1 is the boss of its
  // phase, so the 2 here is a phase. The count of 2 therefore means two ordinary waves, 30 and 31,
  // and the boss of phase 4 comes on top.
  EXPECT_EQ(waves.GetEnemyHalfPointAt(2), 4);
  EXPECT_EQ(waves.FindBoss(2)->SpawnTime, 60);
  waves.UpdateDefenceData();
  // The step from 500 to 900 is 400; with the extra 50 added, 900 + 450 = 1350.
  EXPECT_EQ(waves.GetEnemyHpAt(30), 1350);
  EXPECT_EQ(waves.GetEnemyHpAt(31), 2200);
  EXPECT_EQ(waves.GetRepeatCount(31), 8);
  EXPECT_EQ(waves.GetNextBossType(31), BossRandom1);
  // The boss has eleven times the health of the last wave before it: 11 * 2200 = 24200. The
  // challenge below keeps the same ratio, 11 * 341 = 3751.
  EXPECT_EQ(waves.FindBoss(4)->Hp, 24200);
  EXPECT_EQ(waves.GetEnemyPointAt(4, BossHack), 250);
  EXPECT_EQ(waves.GetEnemyHalfPointAt(4), 125);
  EXPECT_FALSE(waves.FindBoss(2));
  EXPECT_FALSE(waves.Data.contains(0));
  // A wave number beyond the generated ones answers with the last wave's health.
  EXPECT_EQ(waves.GetEnemyHpAt(500), 2200);
}

TEST_F(WaveDataTest, TheChallengeGrowsByPhase) {
  SetSheet(
      Statics::Instance()->WaveSingleChallenge,
      {"4 2 1 100 0 5 10", "5 2 1101 900 0 1 100",
       R"(-9999 0 0 0 0 0 0 {"boss_data":{},"wave_data":{"enemy_count":3,"hp_delta_extra":1,"hp_delta_phase":30,"hp_delta_extra_phase":4}})"});
  auto waves = Import<SingleChallengeWaveData>();
  // Here the boss is a numbered wave again, so a count of 3 gives waves 6 and 7 and the boss at 8.
  waves.UpdateDefenceData();
  EXPECT_EQ(waves.GetEnemyHpAt(6), 138);
  EXPECT_EQ(waves.GetEnemyHpAt(7), 341);
  EXPECT_EQ(waves.GetEnemyHpAt(8), 3751);
  EXPECT_EQ(waves.GetEnemyHalfPointAt(8), 100);
}

TEST_F(WaveDataTest, WithoutAReferenceRowNothingIsGenerated) {
  Testing::ExpectError("two consecutive waves");
  // Waves 0 and 2 leave a gap, so there is no pair of neighbours to work out the growth from. The
  // call logs the expected error and leaves the two rows as they were.
  SetSheet(Statics::Instance()->WaveCoop, {"0 0 1 10 0 1 5", "2 0 1 10 0 1 5"});
  auto gapped = Import<CoopWaveData>();
  gapped.UpdateDefenceData();
  EXPECT_EQ(gapped.GetDataCount(), 2);

  PvpWaveData empty;
  empty.UpdateDefenceData();
  EXPECT_TRUE(empty.EnemyBossData.empty());
  // With no data at all, the health lookup returns a fixed million rather than failing.
  EXPECT_EQ(empty.GetEnemyHpAt(0), 1'000'000);
}

// A count in a row's additional data is the server's text as much as the repeat column is, and
// keeps to its bound: the largest number once asked for more enemies than memory holds.
TEST_F(WaveDataTest, CountsInARowsAdditionalDataKeepToTheRepeatColumnsBound) {
  const auto expectBounded = [](auto waves, std::string_view label) {
    // The count of enemies decides how many waves a set adds, so an unbounded one shows in the
    // size of Data and not only in the rows' repeats. Three sets in a row also let generated waves
    // serve as the base for the next.
    for (int set = 0; set < 3; ++set) waves.UpdateDefenceData();
    EXPECT_LE(waves.Data.size(), 3u * StaticWaveBase::MostRepeats) << label;
    for (const auto& [wave, row] : waves.Data) {
      EXPECT_THAT(row.RepeatCount, testing::AllOf(testing::Ge(0), testing::Le(1000))) << label;
      for (const DefenceEnemyData& child : row.ChildDefenceEnemyData) {
        EXPECT_THAT(child.RepeatCount, testing::AllOf(testing::Ge(0), testing::Le(1000)))
            << label << ", wave " << wave;
      }
    }
  };
  // A set without waves leaves nothing to generate the next from.
  Testing::AllowError("No waves generated");
  Log::SetPrintLevel(ELogLevel::Error);
  // The largest int tests the upper bound, and -5 the lower one, where a repeat must not come out
  // negative.
  for (const int count : {std::numeric_limits<int>::max(), -5}) {
    const std::string child = Format(R"({"child":[{"type":3,"hp":30,"repeat":{0}}]})", count);
    const std::string settings = Format(
        R"(-9999 0 0 0 0 0 0 {"boss_data":{},"wave_data":{"enemy_count":{0},"child":{"info":[{"tp":3}],"wave":[{"idx":1,"tp":3,"rp":{0}}]}}})",
        count);
    // The challenge sheet shares the versus row, whose phase is 2, and the support sheet shares
    // the co-op row, which has a health step of 5 instead.
    const std::string versus = "0 2 1 10 0 3 5 " + child, coop = "0 0 1 10 5 3 5 " + child;
    const std::string label = Format("count {0}", count);
    SetSheet(Statics::Instance()->WaveNormal,
             {versus, "1 2 1 20 0 3 5", "-1 2 1001 99 0 1 7", settings});
    expectBounded(Import<PvpWaveData>(), "versus, " + label);
    SetSheet(Statics::Instance()->WaveSingleChallenge,
             {versus, "1 2 1 20 0 3 5", "2 2 1101 900 0 1 100", settings});
    expectBounded(Import<SingleChallengeWaveData>(), "challenge, " + label);
    SetSheet(Statics::Instance()->WaveCoop, {coop, "1 0 1003 5000 0 1 205", settings});
    expectBounded(Import<CoopWaveData>(), "co-op, " + label);
    SetSheet(Statics::Instance()->WaveSingleSupport, {coop, "1 0 1003 5000 0 1 205", settings});
    expectBounded(Import<SingleSupportWaveData>(), "support tower, " + label);
  }
}

TEST_F(WaveDataTest, TheShippedTablesGoOnForeverWithinTheirBounds) {
  const auto expectEndless = [](auto waves) {
    // No sheet is set here, so the tables are those the fixture loaded. After 5000 sets at most 60
    // waves may remain, which holds only if old ones are dropped. Health that overflowed to a
    // negative number would fail the check on Hp.
    for (int set = 0; set < 5000; ++set) waves.UpdateDefenceData();
    EXPECT_LE(waves.Data.size(), 60u);
    for (const auto& [wave, row] : waves.Data) EXPECT_GT(row.Hp, 1'000'000);
  };
  Log::SetPrintLevel(ELogLevel::Warning);
  expectEndless(Import<PvpWaveData>());
  expectEndless(Import<CoopWaveData>());
  expectEndless(Import<SingleSupportWaveData>());
  expectEndless(Import<SingleChallengeWaveData>());
}

}  // namespace

}  // namespace Lumaris
