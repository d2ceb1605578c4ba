/*
 * Checks that reward texts parse into the expected trees and that bad ones are refused whole, then
 * tries the EBNF engine on small grammars of its own. A refused text gives an empty result, while
 * a bad grammar throws.
 */
#include "protocol/rewards/RewardGrammar.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using ERewardType = RewardInfo::ERewardType;
using ESimpleRewardType = RewardInfo::ESimpleRewardType;

// For texts that must parse: value() throws on a refused one, which fails the test.
std::vector<RewardInfo> Parse(std::string_view text) {
  return RewardGrammar::Shipped().Parse(text).value();
}

TEST(RewardGrammar, ReadsItemsWithEveryKindOfCount) {
  const auto rewards =
      Parse(" dia=>100, block:3 => rand(1, pick(5,7)),box:2=>1, class_box:4=>1, boxes=>2");
  ASSERT_EQ(rewards.size(), 5u);
  EXPECT_EQ(rewards[0].SimpleItemName, "dia");
  EXPECT_EQ(rewards[0].SimpleRewardCountInfo->IntValue, 100);
  EXPECT_EQ(rewards[1].BlockId->IntValue, 3);
  EXPECT_EQ(rewards[1].SimpleRewardCountInfo->RandomMin->IntValue, 1);
  EXPECT_EQ(rewards[1].SimpleRewardCountInfo->RandomMax->Samples.at(1)->IntValue, 7);
  EXPECT_TRUE(rewards[2].IsSimple(ESimpleRewardType::Box));
  EXPECT_TRUE(rewards[3].IsSimple(ESimpleRewardType::ClassBox));
  EXPECT_EQ(rewards[3].BoxIdInfo->IntValue, 4);
  EXPECT_EQ(rewards[4].SimpleItemName, "boxes");
  EXPECT_TRUE(Parse("").empty());
}

TEST(RewardGrammar, ReadsNestedDraws) {
  // Draws nest in brackets, here a lucky draw inside a sample of 2. In "9/4" the number after the
  // slash lands in the distribution count.
  const RewardInfo sample = Parse("sample:2[rare:3=>20, lucky?legend_info[hero:1=>9/4]]").at(0);
  EXPECT_EQ(sample.SamplingCountInfo->IntValue, 2);
  const RewardInfo& rare = sample.SamplingTargets.at(0);
  EXPECT_EQ(rare.RewardType, ERewardType::SampleRare);
  EXPECT_EQ(rare.SamplingRarenessCountInfo->IntValue, 3);
  EXPECT_EQ(rare.SamplingRarenessSubCountInfo->IntValue, 20);
  const RewardInfo& lucky = sample.SamplingTargets.at(1);
  EXPECT_EQ(lucky.LuckyReferenceColumnName, "legend_info");
  EXPECT_EQ(lucky.LuckyTargets.at(0).RewardType, ERewardType::SampleRareDist);
  EXPECT_EQ(lucky.LuckyTargets.at(0).Rareness, "hero");
  EXPECT_EQ(lucky.LuckyTargets.at(0).SamplingRarenessDistCountInfo->IntValue, 4);
}

TEST(RewardGrammar, RefusesPartialAndBottomlessTexts) {
  std::string bottomless;
  // Fifty thousand brackets that never close must end in a refusal, not in exhausted stack space.
  for (int i = 0; i < 50'000; ++i) bottomless += "sample:1[";
  for (const std::string& text : std::vector<std::string>{
           "dia", "dia=>", "dia=>1,", "dia=>1 gold=>2", "dia=>rand(1)", bottomless}) {
    EXPECT_FALSE(RewardGrammar::Shipped().Parse(text)) << text.substr(0, 20);
  }
}

TEST(Ebnf, ReportsBadGrammarsAndSurvivesEndlessOnes) {
  // In turn: no rules, an undefined name, an open quote, an open bracket, a rule defined twice,
  // and a repeat of nothing.
  for (const char* text :
       {"", "a ::= b", "a ::= 'x", "a ::= ('x'", "a ::= 'x' a ::= 'y'", "a ::= *"}) {
    EXPECT_THROW(Ebnf::Grammar(text, "a"), Ebnf::Error) << text;
  }
  // A rule that begins with itself ends without a match instead of recursing forever.
  EXPECT_FALSE(Ebnf::Grammar("a ::= a 'x' | 'x'", "a").MatchAll("xx"));
  // The optional part can match nothing, so the repeat around it must stop once it makes no
  // progress. #x79 is the letter y.
  EXPECT_TRUE(Ebnf::Grammar("a ::= ([^#x79]?)* #x79", "a").MatchAll("xzy"));
}

}  // namespace
}  // namespace Velmora
