/*
 * Checks how tab-separated sheets are read, looked up by key, versioned and joined, and how their
 * errors point to the place of the mistake.
 */
#include <gmock/gmock.h>

#include "base/CompactJson.h"
#include "protocol/sheets/Sheet.h"

namespace Velmora {
namespace {

TEST(Sheet, ReadsWhatEditorsWrite) {
  // The byte order mark, carriage returns, the note row and the blank line all vanish, and the
  // short last row is filled up with empty cells.
  const Sheet sheet =
      Sheet::Parse("\xEF\xBB\xBFid\tdelay[f]\tdata\r\n_ note\n\n2\t1.5\t{\"a\":1}\r\n1\n", "waves");
  EXPECT_EQ(sheet.ToJson().Dump(),
            R"([["id","delay[f]","data"],["2","1.5","{\"a\":1}"],["1","",""]])");
  // The type suffix stays in the header but is not part of the name used for lookup.
  EXPECT_EQ(sheet.Find(2)->Float("delay"), 1.5f);
  EXPECT_EQ(sheet.Find(3), nullptr);
}

TEST(Sheet, PacksCellsMarkedCompact) {
  const Sheet sheet = Sheet::Parse("id\tdata\n1\tcompact:[1,true]", "stages");
  EXPECT_EQ(CompactJson::FromCompressedForm(sheet.Find(1)->Text("data")).Dump(), "[1,true]");
  EXPECT_THROW(Sheet::Parse("id\tdata\n1\tcompact:[1,", "stages"), SheetError);
}

TEST(Sheet, VersionFollowsTheRowsAndNotTheLayout) {
  const auto versionOf = [](const char* text) { return Sheet::Parse(text, "").Version(); };
  const int version = versionOf("id\thp\n1\t10\n2\t20\n");
  EXPECT_GT(version, 0);
  // Line endings, notes and a trailing empty cell leave the version alone, whereas swapping two
  // rows changes it.
  EXPECT_EQ(versionOf("id\thp\r\n_ note\n1\t10\t\n2\t20"), version);
  EXPECT_NE(versionOf("id\thp\n1\t11\n2\t20\n"), version);
  EXPECT_NE(versionOf("id\thp\n2\t20\n1\t10\n"), version);
}

TEST(Sheet, MistakesNameTheirFileAndLine) {
  const auto mentions = [](const char* text) {
    return testing::ThrowsMessage<SheetError>(testing::HasSubstr(text));
  };
  // Without its suffix, "kr[s]" repeats the name "kr".
  EXPECT_THAT([] { Sheet::Parse("kr\tkr[s]", "a"); }, mentions("a:1: the column 'kr[s]'"));
  EXPECT_THAT([] { Sheet::Parse("id\n\n1\t2", "a"); }, mentions("a:3: 2 cells"));
  EXPECT_THAT([] { Sheet::Parse("key\nOK", "a").Append("key\nOK", "b"); },
              mentions("b:2: the key 'OK'"));
  EXPECT_THAT([] { Sheet::Parse("key", "a").Append("id", "b"); }, mentions("b:1: the header"));
}

}  // namespace
}  // namespace Velmora
