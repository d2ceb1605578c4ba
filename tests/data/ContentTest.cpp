// Checks on the sheets that ship, so that a slip in editing fails here and not in play.
#include <gmock/gmock.h>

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
        const std::string& cell = sheet.Rows()[i].Text(WithoutTypeMark(column));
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

}  // namespace
}  // namespace Lumaris
