/*
 * Parses reward texts and checks what callers read from them: flat lists, prices, card counts by
 * rareness, and amounts as shown to the player. The static parser gives a flat list or a price
 * directly, while RewardInfos keeps the parsed items for the later questions. Some of those
 * answers also need sheets, so the card test fills the registry before it parses.
 */
#include <gmock/gmock.h>

#include "data/DataTest.h"
#include "game/data/rewards/RewardParser.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris {
namespace {

using CountInfoExtension::ToStringValue;
using RewardParser::Reward;
using Key = RewardInfo::RarenessKey;

class RewardTest : public DataTest {
 protected:
  RewardTest() { RewardParser::Initialize(); }

  static RewardInfos Parse(std::string_view text) {
    return RewardParser::ParseRewardBnfStyle(text).value();
  }
};

TEST_F(RewardTest, FlattensWhatHasFixedAmounts) {
  using enum RewardParser::RewardType;
  const auto rewards = RewardParser::Parse(
                           "dia=>100, trophy=>1, block:3=>rand(1,2), box:7=>1, rare:2=>10, "
                           "shiny:1=>1, sample:1[gold=>1]")
                           .value();
  // The range for block 3 has no fixed amount and becomes 0, the unknown trophy stays as
  // not_defined, and shiny and sample are left out. For rare:2=>10 the count is 2 and the last
  // number is the total of 10.
  EXPECT_THAT(rewards,
              testing::ElementsAre(Reward(dia, 100, 0), Reward(not_defined, 1, 0),
                                   Reward(block, 0, 3), Reward(box, 1, 7), Reward(rare, 2, 10)));
  EXPECT_EQ(rewards[3].SubId, 7);
  EXPECT_EQ(rewards[4].TotalCount, 10);
  EXPECT_FALSE(RewardParser::Parse(""));
}

TEST_F(RewardTest, APriceIsTheFirstPlainItem) {
  using Price = std::pair<std::string, int>;
  EXPECT_EQ(RewardParser::ParsePriceBnfStyle("dia=>100, gold=>5"), Price("dia", 100));
  // An item with a number after a colon is not a plain price, and with no other item to take the
  // call throws. A text that does not parse gives an empty name and 0 instead.
  EXPECT_THROW(RewardParser::ParsePriceBnfStyle("box:1=>1"), std::out_of_range);
  Testing::ExpectError("Incorrect grammar - free");
  Testing::ExpectError("BnfParse Error 'free'");
  EXPECT_EQ(RewardParser::ParsePriceBnfStyle("free"), Price("", 0));
}

TEST_F(RewardTest, CountsCardsByRareness) {
  Sheets().ParseStatics("block_skill", Shipped("block_skill"));  // Tower 16 is a hero's.
  Fill("class_box", R"([["id","legend_info"], [1,"3-7"]])");
  RewardInfos rewards =
      Parse("rare:2=>10, block:16=>6, lucky?legend_info[legend:1=>1], normal:1=>2");
  const auto cardsOf = [&](Key key) {
    const auto [index, count] = rewards.GetRarenessItemExpCount(key);
    return Format("{0}: {1}", index, ToStringValue(count));
  };
  // The first number is the item's position in the text: rare 0, block 1, lucky 2, normal 3. Block
  // 16 counts as a hero card because of the block_skill sheet.
  EXPECT_EQ(cardsOf(Key::rare), "0: 10");
  EXPECT_EQ(cardsOf(Key::hero), "1: 6");
  EXPECT_EQ(cardsOf(Key::normal), "3: 2");
  EXPECT_TRUE(rewards.HasRarenessItem(Key::legend));
  EXPECT_FALSE(rewards.HasRarenessItem(Key::normal)) << "the search ends at a lucky reward";

  Testing::ExpectError("ReferenceStatic has not been initialized");
  // The lucky item names only the column legend_info. Until a row is set the answer is -1 and 0;
  // with row 1 its "3-7" becomes the range 3 ~ 7.
  EXPECT_EQ(cardsOf(Key::legend), "-1: 0");
  rewards.SetReferenceStatic(Sheets().ClassBox.Get(1));
  EXPECT_EQ(cardsOf(Key::legend), "2: 3 ~ 7");
}

TEST_F(RewardTest, AmountsReadAsOnScreen) {
  LocaleUtil::Dictionary["TIMES"] = "x{0}";
  const auto amountOf = [](std::string_view text) {
    return Parse(text).ToSimpleReward().value().CountInfo;
  };
  EXPECT_EQ(ToStringValue(amountOf("gold=>rand(1,5)"), "TIMES"), "x1 ~ 5");
  EXPECT_EQ(ToStringValue(amountOf("block:2=>pick(1,2)")), "1,2,");
  EXPECT_EQ(ToStringValue(nullptr, "TIMES"), "x0");
  // Nothing before the dash reads as a lower end of 0.
  EXPECT_EQ(ToStringValue(RewardInfos::ParseLuckyCountInfo("-5")), "0 ~ 5");
  EXPECT_EQ(ToStringValue(RewardInfos::ParseLuckyCountInfo("1-2-3")), "1");
  EXPECT_FALSE(amountOf("gold=>rand(0,0)")->HasItem());
  EXPECT_FALSE(Parse("gold=>1, dia=>1").ToSimpleReward());
}

}  // namespace
}  // namespace Lumaris
