// What a box's popup tells of the towers it may give.
#include <gmock/gmock.h>

#include "game/data/records/ShopRecords.h"
#include "game/popups/PopupManager.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

class BoxGoodsPopupTest : public InterceptedTest {
 protected:
  void SetUp() override {
    LaunchIntercepted();
    AwaitHome();
  }

  /// The chance that each card of the open bubble shows, by the order of the screen.
  std::vector<std::string> ChancesShownFor(std::string rewards) {
    // The box is made by hand and given straight to the popup, so a test can choose its rewards
    // without a row in the sheets.
    auto box = std::make_shared<StaticRewardBox>();
    box->Id = 9;
    box->Type = 9;
    box->Name = "SEASON_DISASTER_BOX";
    box->Rewards = std::move(rewards);
    PopupManager::Instance()->ShowPopupBoxInfo(box);
    Do("until PopupRoyalGoods\nwait 0.5\ntap imgInfo\nwait 1");
    std::vector<std::string> chances;
    const Json nodes = Do("tree")["nodes"];
    for (const Json& node : nodes.Items()) {
      // Each card has one such text, so the length of the result is also the number of cards. The
      // popup stays open for the caller to close.
      if (node.GetText("path").ends_with("txtPercent")) chances.push_back(node.GetText("text"));
    }
    return chances;
  }
};

TEST_F(BoxGoodsPopupTest, ATowerListedMoreThanOnceIsShownOnceWithTheChanceOfAllItsEntries) {
  struct Case {
    const char* rewards;
    std::vector<std::string> shown;
  };
  // A chance is a tower's summed weight over the total. In the second case block 1 has 2 + 2 of 8,
  // which is 50%, and the others 2 of 8 each, 25%. In the third, 3 of 3 gives 100%.
  const Case cases[] = {
      {"sample:1[block:1=>2, block:2=>2, block:3=>2]", {"33.33333%", "33.33333%", "33.33333%"}},
      {"sample:1[block:1=>2, block:2=>2, block:1=>2, block:3=>2]", {"50%", "25%", "25%"}},
      {"sample:1[block:5=>1, block:5=>1, block:5=>1]", {"100%"}},
  };
  for (const Case& each : cases) {
    EXPECT_THAT(ChancesShownFor(each.rewards), UnorderedElementsAreArray(each.shown))
        << each.rewards;
    Do("tap btnClose\nwait 1");
  }
}

TEST_F(BoxGoodsPopupTest, ASheetThatListsOneTowerThousandsOfTimesMakesOneCard) {
  std::string targets;
  // All 5000 entries weigh 1 and name the same tower, so its one card shows 5000 of 5000.
  for (int i = 0; i < 5000; ++i) targets += (i == 0 ? "" : ", ") + std::string("block:7=>1");
  EXPECT_THAT(ChancesShownFor("sample:1[" + targets + "]"), ElementsAre("100%"));
}

}  // namespace
}  // namespace Lumaris
