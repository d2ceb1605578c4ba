// Checks on the sheets that ship, so that a slip in editing fails here and not in play.
#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <set>

#include "data/DataTest.h"
#include "protocol/rewards/RewardGrammar.h"
#include "protocol/sheets/SheetBook.h"

namespace Lumaris {
namespace {

class ContentTest : public DataTest {
 protected:
  const SheetBook book = SheetBook::Load(SheetBook::ShippedFolder());
};

// Looks for an opening brace and a digit but not for the closing brace, so a placeholder with a
// format after its number counts too. The set ignores order and repeats: "{1} of {0}, {1}" gives
// "{0" and "{1".
std::set<std::string> PlaceholdersOf(std::string_view text) {
  std::set<std::string> found;
  for (int index = 0; index < 10; ++index) {
    const std::string opening = "{" + std::to_string(index);
    if (Contains(text, opening)) found.insert(opening);
  }
  return found;
}

TEST_F(ContentTest, EveryRowComesBackWholeFromTheCache) {
  EXPECT_EQ(book.Names().size(), Sheets().Tables().size());
  for (const std::string& name : book.Names()) Sheets().ParseStatics(name, book.Get(name).ToJson());
  Sheets().SaveToJson();
  // The registry is emptied and filled again from what SaveToJson wrote, so the comparison below
  // sees the cached records and not the ones just parsed.
  ReloadFromCache();
  Sheets().CheckAvailableData();

  for (const StaticTableBase* table : Sheets().Tables()) {
    SCOPED_TRACE(table->SheetName());
    const Sheet& sheet = book.Get(table->SheetName());
    const Json reloaded = table->ToJsonArray();
    EXPECT_FALSE(sheet.Rows().empty());
    ASSERT_EQ(reloaded.Items().size(), sheet.Rows().size());
    for (int i = 0; i < reloaded.Count(); ++i) {
      for (const std::string& column : sheet.Header()) {
        ASSERT_TRUE(reloaded[i].Has(column)) << "the record has no column " << column;
        const Json value = reloaded[i][column];
        // A header may carry a type mark, which the record's column name keeps and the sheet's row
        // is asked without.
        const std::string& cell = sheet.Rows()[i].Text(WithoutTypeMark(column));
        // Text must match to the letter. Other values are compared as floats, so a cell of 1.50
        // agrees with a record of 1.5, and an empty cell stands for 0.
        const bool same = value.IsString()
                              ? value.AsString() == cell
                              : ParseFloat(cell.empty() ? "0" : cell) == value.AsFloat();
        EXPECT_TRUE(same) << column << ": " << cell << " became " << value.Dump();
      }
    }
  }
}

TEST_F(ContentTest, RewardAndJsonCellsParse) {
  for (const std::string& name : book.Names()) {
    // Texts in this sheet may begin with a placeholder such as {0}, which is not JSON.
    if (name == "locale") continue;
    const Json rows = book.Get(name).ToJson();
    for (const Json& row : rows.Items()) {
      for (const Json& cell : row.Items()) {
        const std::string text = cell.AsString();
        if (text.starts_with('{')) {
          EXPECT_TRUE(Json::TryParse(text)) << name << ": " << text;
        } else if (Contains(text, "=>")) {
          EXPECT_TRUE(RewardGrammar::Shipped().Parse(text)) << name << ": " << text;
        }
      }
    }
  }
}

TEST_F(ContentTest, EveryTextIsInAllThreeLanguages) {
  for (const SheetRow& row : book.Get("locale").Rows()) {
    for (const char* language : {"Korean", "English", "Japanese"}) {
      SCOPED_TRACE(row.Text("key") + " in " + language);
      EXPECT_NE(row.Text(language), "");
      EXPECT_EQ(PlaceholdersOf(row.Text(language)), PlaceholdersOf(row.Text("English")));
    }
  }
}

TEST_F(ContentTest, EveryDiscountAgreesWithItsPricesInEveryCurrency) {
  const Sheet& exchange = book.Get("price_exchange");
  const auto pricesOf = [&](const std::string& won) {
    for (const SheetRow& row : exchange.Rows()) {
      if (row.Text("kr") == won) return &row;
    }
    // The cast gives both returns the same type, which a lambda with a deduced return type needs.
    return static_cast<const SheetRow*>(nullptr);
  };
  int offers = 0;
  for (const SheetRow& row : book.Get("payment").Rows()) {
    if (row.Text("old_price").empty()) continue;
    ++offers;
    SCOPED_TRACE(row.Text("product_name"));
    const SheetRow* now = pricesOf(row.Text("price"));
    const SheetRow* before = pricesOf(row.Text("old_price"));
    ASSERT_TRUE(now && before) << "a price with no row of price_exchange";
    for (const std::string& header : exchange.Header()) {
      const std::string column(WithoutTypeMark(header));
      // Each column but id is taken for a currency, so a column of another kind added to
      // price_exchange would be checked as a price.
      if (column == "id") continue;
      // From 11.99 down to 5.99 this is 100 * (1 - 0.4996), about 50.04, which rounds to 50.
      const double saved = 100 * (1 - now->Float(column) / before->Float(column));
      EXPECT_EQ(std::lround(saved), row.Int("dc_percent")) << "in " << column;
    }
  }
  // If no row had an old price, the loop would check nothing and still pass.
  EXPECT_GT(offers, 0);
}

// A time left reads the same wherever it is shown: every key that ends in the same unit takes the
// same text in each language.
TEST_F(ContentTest, TimeLeftHasOneFormPerLanguage) {
  // A key that ends in _REMAIN_TIME_DD_HH does not end in _REMAIN_TIME_HH, so no key falls under
  // two units.
  const std::vector<std::string> units = {"_REMAIN_TIME_DD",    "_REMAIN_TIME_HH",
                                          "_REMAIN_TIME_MM",    "_REMAIN_TIME_DD_HH",
                                          "_REMAIN_TIME_HH_MM", "_REMAIN_TIME_MM_SS"};
  for (const std::string& unit : units) {
    std::map<std::string, std::string> first;
    for (const SheetRow& row : book.Get("locale").Rows()) {
      if (!row.Text("key").ends_with(unit)) continue;
      for (const char* language : {"Korean", "English", "Japanese"}) {
        // try_emplace stores a text only if the language has none yet and returns the stored one
        // either way, so the first key found sets the form for the later ones.
        const std::string& known = first.try_emplace(language, row.Text(language)).first->second;
        EXPECT_EQ(row.Text(language), known) << row.Text("key") << " in " << language;
      }
    }
    EXPECT_FALSE(first.empty()) << unit;
  }
}

}  // namespace
}  // namespace Lumaris
