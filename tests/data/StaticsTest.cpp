/*
 * Checks how the game's data tables are filled from sheets of rows, when a sheet is turned down,
 * and what the lookups built on the tables answer. A test hands a sheet to `Sheets()` through
 * `Fill` or `ParseStatics`, then reads the records or calls a lookup. The refusal tests first load
 * a good sheet and then a faulty one, since a refused sheet must leave the table as it was. The
 * cache tests write with `SaveToJson` or straight through `DataSaver`, and need `ReloadFromCache`
 * before the tables show what was written.
 */
#include <gmock/gmock.h>

#include "base/CompactJson.h"
#include "base/Numbers.h"
#include "data/DataTest.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/match/Match3Config.h"

namespace Lumaris {
namespace {

using testing::ElementsAre;
using StaticsTest = DataTest;

// The row whose first cell starts with an underscore gives no record, and the keys keep the order
// of the sheet. A row may be longer or shorter than the header: "b" has no column and is dropped,
// while row 2 still has the key `delay`, under the name without its type suffix.
TEST_F(StaticsTest, ReadsRowsByTheirExactColumnNames) {
  Fill("wave_normal",
       R"([["id","delay[f]","hp","extra[s]"], ["_note"], [5,"1.5","","a","b"], [2], [9]])");
  const auto& waves = Sheets().WaveNormal;
  ASSERT_THAT(waves.Keys(), ElementsAre(5, 2, 9));
  EXPECT_EQ(waves.Get(5)->Delay, 1.5f);
  EXPECT_EQ(waves.Get(5)->Hp, 0);
  EXPECT_EQ(waves.Get(5)->Item("extra"), "a");
  EXPECT_TRUE(waves.Get(2)->HasKey("delay") && !waves.Get(2)->HasKey("delay[f]"));

  // This table does not take `delay[f]` for its `delay`, so the 1.5 is lost and the field stays 0.
  // "NULL" in capitals becomes an empty text, whereas the small "null" below is kept as it stands.
  Fill("wave_coop", R"([["id","delay[f]","additional_data"], [1,1.5,"NULL"]])");
  EXPECT_EQ(
      Sheets().WaveCoop.ToJsonArray().Dump(),
      R"([{"id":1,"wave":0,"type":0,"hp":0,"hp_delta":0,"repeat":0,"delay":0,"point":0,"additional_data":""}])");
  Fill("event_reward", R"([["id","reward"], [1,"null"]])");
  EXPECT_EQ(Sheets().EventReward.ToJsonArray()[0].GetText("reward"), "null");
}

/// One change to a shipped sheet, as the server sends it: the cell of `column` in the row at
/// `row` (the header is row 0) becomes `cell`. Without a cell the row ends before that column,
/// and without a column the row goes.
struct SheetEdit {
  // The two names are borrowed pointers, so the strings behind them must outlive the edit.
  const char* sheet;
  const char* column;
  int row;
  std::optional<std::string> cell;
};

// Builds the changed sheet beside the shipped one, which is left as it is. An edit without a
// column drops the whole row, and an edit without a cell cuts the row short.
Json Edited(const SheetEdit& edit) {
  const Json shipped = DataTest::Shipped(edit.sheet);
  Json header = Json::Array();
  bool hasColumn = false;
  for (const Json& name : shipped[0].Items()) {
    header.Add(name);
    hasColumn |= edit.column && name.AsString() == edit.column;
  }
  // A column that the sheet lacks is added, empty but in the edited row.
  if (edit.column && !hasColumn) header.Add(edit.column);
  Json sheet = Json::Array({header});
  for (int i = 1; i < shipped.Count(); ++i) {
    // Rows that are not edited go in as shipped, so after a column was added they are one cell
    // shorter than the header.
    if (i != edit.row) {
      sheet.Add(shipped[i]);
      continue;
    }
    if (!edit.column) continue;
    Json row = Json::Array();
    for (int column = 0; column < header.Count(); ++column) {
      const bool isEdited = header[column].AsString() == edit.column;
      // Leaving the loop here drops the cells to the right as well, which makes a row that ends
      // early rather than one with an empty cell.
      if (isEdited && !edit.cell) break;
      if (isEdited) {
        row.Add(*edit.cell);
      } else {
        // A shipped row may end before the header does. The gap is filled with empty cells so that
        // the edited cell still lands under its own column.
        row.Add(column < shipped[i].Count() ? shipped[i][column] : Json(""));
      }
    }
    sheet.Add(std::move(row));
  }
  return sheet;
}

/// Every row of a table as it is cached, in one text.
std::string RowsOf(std::string_view name) {
  // A name that no table carries gives an empty text, so compare two results only for a sheet that
  // exists.
  for (const StaticTableBase* table : DataTest::Sheets().Tables()) {
    if (table->SheetName() == name) return table->ToJsonArray().Dump();
  }
  return "";
}

TEST_F(StaticsTest, ASheetWithACellTheGameCannotUseIsRefusedWhole) {
  Testing::ExpectError("is refused, and the last good one kept");
  // The limits are tried from just outside: 2147483648 is one more than an int holds, and 1e39 is
  // beyond the largest float, about 3.4e38. For `hp` even 2147483647, which an int does hold, is
  // refused. The rest are a text in a number column, a column named twice, a repeated key and
  // negative numbers.
  const std::pair<const char*, const char*> cases[] = {
      {"wave_normal", R"([["id","hp"], [1,2147483647]])"},
      {"wave_normal", R"([["id","repeat"], [1,-1]])"},
      {"wave_normal", R"([["id","delay[f]"], [1,"nan"]])"},
      {"wave_coop", R"([["id","delay"], [1,"1e39"]])"},
      {"wave_coop", R"([["id","point"], [1,"2147483648"]])"},
      {"enemy", R"([["id","type"], [1,"x"]])"},
      {"enemy", R"([["id","id"], [1,2]])"},
      {"ads", R"([["id","interval"], [1,-1]])"},
      {"wave_normal", R"([["id","hp"], [1,5], [2,5], [1,6]])"},
      {"enemy", R"([["id","type"], [-1,1]])"},
  };
  for (const auto& [name, sheet] : cases) {
    // A good sheet with the single key 7 goes in first. Finding 7 again afterwards shows that
    // nothing of the refused sheet got through, not even its valid rows, such as key 2 in the case
    // with the repeated key.
    Fill(name, R"([["id","rareness"], [7,2]])");
    EXPECT_FALSE(Sheets().ParseStatics(name, Json::Parse(sheet))) << sheet;
    for (const StaticTableBase* table : Sheets().Tables()) {
      if (table->SheetName() != std::string_view(name)) continue;
      ASSERT_EQ(table->AllRows().size(), 1u) << sheet;
      EXPECT_EQ(table->ToJsonArray()[0].GetInt("id"), 7) << sheet;
    }
  }

  // Sheets with rows that the game looks up by their keys, refused for one fault at a time.
  const SheetEdit edits[] = {
      {"block_skill", "rareness", 2, "9"},
      {"block_skill", "rareness", 2, ""},
      {"block_skill", "rareness", 2, std::nullopt},
      {"block_skill", "version_check", 1, "?,1.0.0"},
      {"block_skill", "id", 2, "1"},
      {"block_skill", "id", 1, "-1"},
      {"block_skill", "id", 1, "0"},
      {"block_skill", "id", 1, "51"},
      {"block_skill", nullptr, 35, std::nullopt},
      {"block_skill", "version_check", 35, ">,99.0.0"},
      {"push", nullptr, 3, std::nullopt},
      {"purchase", nullptr, 1, std::nullopt},
      {"system", "key", 2, ""},
  };
  for (const SheetEdit& edit : edits) {
    const std::string label = Format("{0} {1} {2} {3}", edit.sheet, edit.column ? edit.column : "",
                                     edit.row, edit.cell.value_or("(none)"));
    // The shipped sheet must pass first. That gives the table a last good state to keep, and shows
    // that the later refusal comes from the edit alone.
    ASSERT_TRUE(Sheets().ParseStatics(edit.sheet, Shipped(edit.sheet))) << label;
    const std::string good = RowsOf(edit.sheet);
    EXPECT_FALSE(Sheets().ParseStatics(edit.sheet, Edited(edit))) << label;
    EXPECT_EQ(RowsOf(edit.sheet), good) << label;
  }
}

// Runs over the tables themselves, so a newly added one is covered without a change here. Its
// shipped sheet needs a header and at least one row.
TEST_F(StaticsTest, EverySheetWithARepeatedOrNegativeKeyIsRefusedAndCountsAsMissingInTheCache) {
  Testing::ExpectError("is refused, and the last good one kept");
  Testing::ExpectError("is damaged and will be downloaded again");
  for (const StaticTableBase* table : Sheets().Tables()) {
    const std::string name = table->SheetName();
    const Json shipped = Shipped(name);
    ASSERT_GE(shipped.Count(), 2) << name;
    // The first column is taken as the key, whatever its name, and `key` is that of the first row.
    const std::string column = shipped[0][0].AsString(), key = shipped[1][0].AsString();
    std::vector<SheetEdit> edits;
    // Row 2 gets the key of row 1, which makes a duplicate; that needs a second row.
    if (shipped.Count() > 2) edits.push_back({name.c_str(), column.c_str(), 2, key});
    // A numeric key such as 5 becomes "-5". A text key cannot be negative, so the empty text
    // stands in as its bad value.
    if (ParseLong(key)) {
      edits.push_back({name.c_str(), column.c_str(), 1, "-" + key});
    } else {
      edits.push_back({name.c_str(), column.c_str(), 1, ""});
    }
    for (const SheetEdit& edit : edits) {
      SCOPED_TRACE(Format("{0}: row {1} keyed {2}", name, edit.row, *edit.cell));
      ASSERT_TRUE(Sheets().ParseStatics(name, shipped));
      const std::string good = RowsOf(name);
      EXPECT_FALSE(Sheets().ParseStatics(name, Edited(edit)));
      EXPECT_EQ(RowsOf(name), good);

      // A cache written before such sheets were refused is not used, and so is asked for again.
      Json cache =
          DataSaver::Exists(DataSaverKey::StaticData)
              ? CompactJson::FromCompressedForm(DataSaver::Load(DataSaverKey::StaticData, ""))
              : Json::Object();
      // The accepted rows are parsed back from their text, so the damage done below does not touch
      // `good`.
      Json rows = Json::Parse(good);
      // Repeats the fault of the sheet edit in the cached form: the first record's key for row 2,
      // otherwise -1 or an empty text.
      const Json damagedKey = edit.row == 2    ? rows[0][column]
                              : ParseLong(key) ? Json(-1)
                                               : Json("");
      // Cached rows have no header, so sheet row 2 is record 1 here. The `Json` made here is a
      // temporary, and the change has to reach `rows` through it.
      Json(rows[edit.row - 1]).Set(column, damagedKey);
      // Only this sheet's entry is replaced. It carries version 3, so a reload that trusted it
      // would answer 3 below instead of `NoVersion`.
      cache.Set(name, Json::Object({{"version", 3}, {"data", rows}}));
      DataSaver::Save(DataSaverKey::StaticData, CompactJson::ToCompressedForm(cache));
      ReloadFromCache();
      EXPECT_EQ(Sheets().GetCachedStaticVersion(name), Statics::NoVersion);
    }
  }
}

// One damaged sheet does not spoil the cache: `enemy` beside it keeps its version 4.
TEST_F(StaticsTest, ACachedSheetWithACellTheGameCannotUseCountsAsMissing) {
  Testing::ExpectError("The cached sheet 'block_skill' is damaged");
  const Json cache = Json::Parse(
      R"({"block_skill":{"version":3,"data":[{"id":1,"rareness":9}]},
          "enemy":{"version":4,"data":[{"id":1}]}})");
  DataSaver::Save(DataSaverKey::StaticData, CompactJson::ToCompressedForm(cache));
  ReloadFromCache();
  EXPECT_TRUE(Sheets().BlockSkill.IsEmpty());
  EXPECT_EQ(Sheets().GetCachedStaticVersion("block_skill"), Statics::NoVersion);
  EXPECT_EQ(Sheets().GetCachedStaticVersion("enemy"), 4);
}

// A market list passes if this market is among its entries, so "x,{0}" stays and "x" goes. An
// empty market cell drops row 3, but row 6, which ends before both columns, is kept. A bare
// version matches itself, "=<" includes the current version and ">" does not, which drops row 4.
TEST_F(StaticsTest, FiltersAlikeAfterADownloadAndAfterAReload) {
  const std::string here = VmGameConfig::MarketName(), now = VmGameConfig::Version();
  // The enemy record has no field for either filter column; the event record has both.
  Fill(
      "enemy",
      Format(
          R"([["id","market_check","version_check"], [1,"x,{0}","{1}"], [2,"x","{1}"], [3,"","{1}"], [4,"{0}",">,{1}"], [5,"{0}","=<,{1}"], [6]])",
          here, now));
  Fill("events", R"([["id"], [1]])");
  // The save has to come before the loop, because the second pass works on what the reload brings
  // back.
  Sheets().SaveToJson();
  for (int start = 0; start < 2; ++start) {
    Sheets().CheckAvailableData();
    EXPECT_THAT(Sheets().Enemy.Keys(), ElementsAre(1, 5, 6));
    EXPECT_THAT(Sheets().Events.Keys(), ElementsAre(1));
    ReloadFromCache();
  }
}

TEST_F(StaticsTest, LooksUpLevelsAndUpgrades) {
  using enum EBlockSkillRareness;
  EXPECT_EQ(Sheets().GetUserLevelByTrophy(50), 1);
  Fill("user_class", R"([["id","trophy","win"], [1,0,30], [2,100], [3,200]])");
  // A row's `trophy` is the highest count that still belongs to its level: 100 is level 2 and 101
  // is level 3. Counts above the last row stay at the last level.
  for (const auto& [trophies, level] : {std::pair{0, 1}, {50, 2}, {100, 2}, {101, 3}, {5000, 3}}) {
    EXPECT_EQ(Sheets().GetUserLevelByTrophy(trophies), level);
  }
  // There is no level 9, so an error is logged and the `win` of level 1, 30, is returned.
  Testing::ExpectError("level - 9. return level 1 trophy");
  EXPECT_EQ(StaticUserClass::GetWinTrophyCount(9), 30);

  // Counts and prices are found by different columns. The deck count for class 3 comes from the
  // row with id 3, which gives 8, but the price to reach class 3 comes from the row whose
  // `next_class` is 3, which gives 6, or 60 for a legend.
  Fill(
      "block_lv",
      R"([["id","next_class","hero","price","legend_price"], [1,2,-1,5,50], [2,3,0,6,60], [3,4,8,7,70]])");
  EXPECT_EQ(Sheets().GetMinClassLevelByRareness(Hero), 2);
  EXPECT_EQ(Sheets().GetInitialClassByRareness(Hero), 3);
  EXPECT_EQ(Sheets().GetRequiredDeckCountByClass(Hero, 3), 8);
  EXPECT_EQ(Sheets().GetRequiredDeckCountByClass(Hero, 4), -1);
  EXPECT_EQ(Sheets().GetPriceToUpgradeDeckByClass(Hero, 3), 6);
  EXPECT_EQ(Sheets().GetPriceToUpgradeDeckByClass(Legend, 3), 60);
  EXPECT_THROW(Sheets().GetPriceToUpgradeDeckByClass(NotDefined, 3), std::out_of_range);
}

// The default of `GetSystem` serves a missing key only: "word" exists but is no number, and reads
// as 0 instead of 8.
TEST_F(StaticsTest, FallsBackWhereARowOrAColumnIsMissing) {
  Fill("system", R"([["key","value"], ["word","x"]])");
  EXPECT_EQ(StaticsExtensions::GetSystem("absent", 8), 8);
  EXPECT_EQ(StaticsExtensions::GetSystem("word", 8), 0);

  Fill("reward_box", R"([["id","type","name"], [1,5,"reward"]])");
  Fill("class_box", R"([["id","type","name"], [1,5,"class"], [2,6,"class"]])");
  // Type 5 is in both sheets and the reward box wins; type 6 is found in the second sheet alone.
  EXPECT_EQ(Sheets().GetBoxNameByType(5), "reward");
  EXPECT_EQ(Sheets().GetBoxNameByType(6), "class");

  Fill(
      "push",
      R"([["id","title_Korean","title_English","body_English"], [1,"제목","Title","Body"], [2], [5], [8]])");
  LocaleUtil::CurrentLanguage = "Korean";
  EXPECT_EQ(Sheets().Push.Get(1)->GetTitle(), "제목");
  // There is no Korean body column, so the English one is used, while the title is found in
  // Korean.
  EXPECT_EQ(Sheets().Push.Get(1)->GetBody(), "Body");

  // The `coop` cell holds JSON as text. Its speed of 150 counts in a co-op game alone; otherwise
  // the speed is 100, though the sheet names none.
  Fill("enemy", R"([["id","type","coop"], [7,2,"{\"speed\":150}"]])");
  const auto enemy = StaticsExtensions::Get(Sheets().Enemy, EEnemyType::Big);
  EXPECT_EQ(enemy->GetSpeed(), 100);
  Match3Config::GameType = EGameType::CoOp;
  EXPECT_EQ(enemy->GetSpeed(), 150);
}

TEST_F(StaticsTest, EventPeriodsIncludeBothEnds) {
  const auto at = [](int seconds) {
    return TimeManager::Instance()->ServerTime().AddSeconds(seconds).ToIso8601();
  };
  // Seen from now, event 1 has not begun, event 2 is running, and event 3 starts, ends and gives
  // its reward at this very second. Event 4 matches event 2 but for its type.
  Json sheet = Json::Array({Json::Array({"id", "type", "start_date", "end_date", "reward_date"})});
  sheet.Add(Json::Array({1, 201, at(1), at(2), at(3)}));
  sheet.Add(Json::Array({2, 201, at(0), at(1), at(2)}));
  sheet.Add(Json::Array({3, 201, at(0), at(0), at(0)}));
  sheet.Add(Json::Array({4, 202, at(0), at(1), at(2)}));
  Sheets().ParseStatics("events", sheet);
  const auto idsIn = [](bool eventPeriod, bool rewardPeriod) {
    std::vector<int> ids;
    for (const auto& event : Sheets().GetEnableEventsByType(StaticEvents::EventType::SupportTower,
                                                            eventPeriod, rewardPeriod, false))
      ids.push_back(event->Id);
    return ids;
  };
  EXPECT_THAT(idsIn(true, true), ElementsAre(2, 3));
  // The reward period runs from the end date to the reward date. Event 3 is in it, while event 2
  // ends a second from now and is not yet.
  EXPECT_THAT(idsIn(false, true), ElementsAre(3));
}

TEST_F(StaticsTest, ShowsPricesForThePlayersCountry) {
  // A price is found by its won amount, here 5900. France and Indonesia have no price column and
  // get the US price; the code "ID" must not be taken for the `id` column, which would give 1.
  Fill("price_exchange", R"([["id","kr[s]","us[s]","jp[s]"], [1,"5900","4.9","1200"]])");
  for (const char* country : {"US", "FR", "ID"}) {
    VelmoraUtils::CountryCode = country;
    EXPECT_THAT(PriceExchangeExtension::ConvertPrice("5900"), testing::EndsWith(" 4.90"))
        << country;
  }
  VelmoraUtils::CountryCode = "JP";
  // Yen are shown without decimals, whereas 4.9 dollars became 4.90. A won amount that is not in
  // the sheet stays in won, and "12,00", which is not a plain number, is left as written.
  EXPECT_EQ(PriceExchangeExtension::ConvertPrice("5900"),
            VelmoraUtils::GetCurrencyCodeByCountryCode("JP") + " 1,200");
  EXPECT_EQ(PriceExchangeExtension::ConvertPrice("7000"), "₩ 7,000");
  EXPECT_EQ(PriceExchangeExtension::ConvertPriceStyle("$", "12,00"), "$ 12,00");
}

}  // namespace
}  // namespace Lumaris
