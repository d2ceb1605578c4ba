#include <algorithm>
#include <iterator>

#include "LobbyTest.h"
#include "driver/ScreenProbe.h"
#include "engine/host/Host.h"
#include "engine/ui/RectTransform.h"
#include "game/data/statics/Statics.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/common/RemainTime.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/lobby/seasonpass/UiSeasonPassScrollView.h"
#include "game/popups/PopupManager.h"
#include "game/popups/profile/PopupUserInfo.h"
#include "game/popups/rewards/RewardManager.h"

namespace Lumaris {
namespace {

using Popups = std::vector<std::string>;

constexpr const char* ClaimFree = "/attr/season_pass/claim/free";

class HomeTabTest : public LobbyTest {
 protected:
  static Ref<UiSeasonPassScrollView> Levels() {
    return LobbyMain::Instance()->GetNode()->GetComponentInChildren<UiSeasonPassScrollView>();
  }
};

TEST_F(HomeTabTest, CoOpNeedsATicketAndVersusDoesNot) {
  Start({{SetTickets, Json::Object({{"count", 0}})}});
  Do("tap btnStartCoOpMode\nwait 0.5");
  EXPECT_EQ(GameProbe::Popups(), Popups{"PopupBuyCoOpTicket"});

  Me().Attr.CoopTicket.Refill = 10;
  Do("back\nwait 0.5\ntap btnStartCoOpMode\nwait 0.5");
  EXPECT_EQ(GameProbe::Popups(), Popups()) << "the day's purchases are used up";
  Do("tap btnStartPvPMode\nwait 0.5");
  EXPECT_EQ(GameProbe::Popups(), Popups{"PopupMatchReady"});
}

TEST_F(HomeTabTest, TicketsAreRefilledOnceEvenWhenMidnightIsJumpedOver) {
  Start({{SetTickets, Json::Object({{"count", 0}})}});
  for (int i = 0; i < 3; ++i) LobbyMain::Instance()->UpdateAllView();
  EXPECT_TRUE(TextOf("txtChargeRemainTime").starts_with("11:59:"));
  SkipToNextDay();
  EXPECT_EQ(Sent("/attr/coop_ticket").size(), 1u);
  EXPECT_EQ(TextOf("txtBtnStartCoOpPlayCount"), "5 / 5");
}

// A machine that slept: the device's clock and the backend's went on, the game's stood still.
class WokenLobby : public LobbyTest, public testing::WithParamInterface<int> {};

TEST_P(WokenLobby, ShowsTheDaysTicketsWhateverItHeldTheDayBefore) {
  Start({{SetTickets, Json::Object({{"count", GetParam()}})}});
  EXPECT_EQ(TextOf("txtBtnStartCoOpPlayCount"), Format("{0} / 5", GetParam()));
  Do("skip 259200\nwait 3");
  EXPECT_EQ(TextOf("txtBtnStartCoOpPlayCount"), "5 / 5");
  EXPECT_EQ(Sent("/attr/coop_ticket").size(), 1u);
  Do("skip 20\nwait 3");
  EXPECT_EQ(Sent("/attr/coop_ticket").size(), 1u) << "a clock set right is no sleep";
}

INSTANTIATE_TEST_SUITE_P(Tickets, WokenLobby, testing::Values(0, 4));

TEST_F(LobbyTest, AMailboxOpenThroughASleepOffersTheDaysAdAgain) {
  Start();
  const std::string adTitle = LocaleUtil::ToLocale("COMMON_FREE_REWARD");
  const auto firstRow = [this] { return TextOf("PopupUserInfoMessageViewCell/txtTitle"); };
  PopupManager::Instance()->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage);
  Do("until PopupUserInfoMessageViewCell[0]\nwait 1");
  ASSERT_EQ(firstRow(), adTitle);
  Do("tap PopupUserInfoMessageViewCell/btnConfirm[0]\nuntil NativeDialog\nwait 0.3");
  Do("tap NativeDialog/btnOk\nwait 3");
  ASSERT_NE(firstRow(), adTitle) << "the day's ad was watched";

  Do("skip 270000\nwait 3");
  EXPECT_EQ(firstRow(), adTitle);
}

TEST_F(HomeTabTest, ATutorialMatchThatFailsToStartGivesTheButtonsBack) {
  Start();
  TutorialManager::Instance()->TutorialLevel = TutorialManager::ETutorialType::GalaxyPower;
  Script("/match/ai", {Refused(), Refused()});
  for (size_t attempt = 1; attempt <= 2; ++attempt) {
    Do("tap btnStartPvPMode\nwait 2");
    AwaitHome();
    EXPECT_EQ(Sent("/match/ai").size(), attempt);
  }
}

TEST_F(HomeTabTest, TheChosenDeckReachesTheServerOnce) {
  Start();
  Do("tap lobbyHome/btnTabs[1]\ntap lobbyHome/btnTabs[2]\ntap lobbyHome/btnTabs[2]\nwait 2");
  const auto sent = Sent("/tower/decks/active/update");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetText("deck_name"), "deck_3");
}

TEST_F(HomeTabTest, TheKeyBoxOpensAtFortyKeys) {
  Start({{SetCurrency, Json::Object({{"coop_key", 45}})}});
  EXPECT_EQ(TextOf("txtCoOpKey"), "45 / 40");
  Do("tap btnOpenRewardBox\nwait 0.5\nback\nwait 0.5");
  EXPECT_TRUE(Sent("/purchase/box").empty());

  Do("tap btnOpenRewardBox\nwait 0.5\ntap PopupRoyalGoods/btnBuy\nuntil btnOpenAll\nwait 1");
  Do("tap btnOpenAll\nwait 0.5");
  EXPECT_FALSE(IsVisible("btnOpenAgain"));
  Do("tap resultView/btnOk\nwait 2");
  EXPECT_EQ(TextOf("txtCoOpKey"), "5 / 40");
  const std::string gold = Gold();
  Start();
  EXPECT_EQ(gold, ToText(Me().Attr.Currency.Gold));
}

// Keys move by answers that deliver nothing too (a box opened on another device, the wallet read
// again after a failure); the box followed only deliveries, and read "0 / 40" over any wallet that
// an answer brought. A count below none is no count and leaves the box as it was.
TEST_F(HomeTabTest, TheKeyBoxShowsTheKeysOfEveryAnswerThatCarriesThem) {
  Start({{SetCurrency, Json::Object({{"coop_key", 45}})}});
  for (const auto& [keys, shown] :
       std::initializer_list<std::pair<const char*, const char*>>{{"12", "12 / 40"},
                                                                  {"40", "40 / 40"},
                                                                  {"999999999", "999999999 / 40"},
                                                                  {"-5", "999999999 / 40"},
                                                                  {"0", "0 / 40"}}) {
    SCOPED_TRACE(keys);
    Receive(std::string("{\"currency\":{\"coop_key\":") + keys + "}}");
    Do("wait 0.5");
    EXPECT_EQ(TextOf("txtCoOpKey"), shown);
  }
}

// The key box's open pressed while its popup closes: the player's close, by its button or the back
// key, stands, and a close that nobody chose takes the press as the player's answer. Before, an
// open pressed as the player's own close ran opened the box, and spent its keys.
TEST_F(HomeTabTest, TheKeyBoxOpensFromAPressDuringItsCloseOnlyWhereThePlayerHadNotClosedIt) {
  for (const EPopupClose close : {EPopupClose::Button, EPopupClose::BackKey, EPopupClose::Swept}) {
    SCOPED_TRACE(static_cast<int>(close));
    Start({{SetCurrency, Json::Object({{"coop_key", 45}})}});
    Do("tap btnOpenRewardBox\nwait 0.5");
    ASSERT_TRUE(
        PressAsItCloses(close, "PopupRoyalGoods/btnClose", TapAt("PopupRoyalGoods/btnBuy")));
    Do("wait 2");
    EXPECT_EQ(Sent("/purchase/box").size(), close == EPopupClose::Swept ? 1u : 0u);
  }
}

TEST_F(HomeTabTest, ASeasonRewardIsClaimedOnce) {
  Start();
  const int64_t before = Me().Attr.Currency.Gold;
  Do("tap btnFreeItem[0]\nwait 2\ntap btnFreeItem[0]\nwait 1");
  EXPECT_EQ(Sent(ClaimFree).size(), 1u);
  EXPECT_EQ(Gold(), ToText(before + 100));
  EXPECT_TRUE(IsVisible("imgFreeItemStatus"));

  Do("tap btnFreeItem[1]\nwait 0.5");
  EXPECT_TRUE(IsVisible("btnBubble"));
  Do("wait 1.5");
  EXPECT_FALSE(IsVisible("btnBubble"));

  Do("tap btnPaidItem[0]\nwait 0.5");
  EXPECT_EQ(GameProbe::Popups(), Popups{"PopupSeasonPass"});
  EXPECT_EQ(Sent(ClaimFree).size(), 1u);
}

TEST_F(HomeTabTest, ASeasonRewardClaimedElsewhereShowsClaimedOnceItsClaimIsRefused) {
  Start();
  const int64_t before = Me().Attr.Currency.Gold;
  // Another device of the account claimed it, and this one still offers it.
  const Json claimed = Post(ClaimFree, Json::Object({{"token", Me().Token}, {"id", 1}}));
  ASSERT_FALSE(claimed.Has("error")) << claimed.Dump();
  EXPECT_FALSE(IsVisible("imgFreeItemStatus"));
  Do("tap btnFreeItem[0]\nwait 2");
  EXPECT_EQ(Sent(ClaimFree).size(), 1u);
  EXPECT_TRUE(IsVisible("imgFreeItemStatus")) << "it looks claimed";
  EXPECT_EQ(Gold(), ToText(before + 100)) << "the gold as the backend has it";
}

// A step claimed by the backend whose answer a front after its work failed with 500: the player
// is told that it failed, and the step shows claimed and the gold as the backend has them, where
// the step stayed on offer and the gold as it was until the pass loaded again.
TEST_F(HomeTabTest, ASeasonRewardWhoseClaimWasAnswered500AfterTheBackendsWorkShowsClaimed) {
  Start();
  const int64_t before = Me().Attr.Currency.Gold;
  FailAnswers(ClaimFree, 500);
  // The gold flies into the top bar as any claim's.
  Do("tap btnFreeItem[0]");
  Do("wait 3");
  // The pass read after it shows the step claimed: asked again under its key, it is told as done.
  EXPECT_FALSE(IsVisible("PopupAlert"));
  EXPECT_EQ(Sent(ClaimFree).size(), 2u);
  EXPECT_TRUE(IsVisible("imgFreeItemStatus")) << "it looks claimed";
  EXPECT_EQ(Gold(), ToText(before + 100)) << "the gold as the backend has it";
}

TEST_F(HomeTabTest, AClaimShowsItsOwnRewardWhenItsCellIsReusedMeanwhile) {
  Start();
  const int64_t before = Me().Attr.Currency.Gold;
  SetDelay(1);
  Do("tap btnFreeItem[0]");
  Levels()->SetExp(700);
  Do("wait 1.4");
  EXPECT_EQ(Gold(), ToText(before)) << "held back for the flight of the gold";
  Do("wait 2");
  EXPECT_EQ(Gold(), ToText(before + 100));
}

TEST_F(HomeTabTest, TheSeasonBarFollowsTheExperience) {
  Start();
  const auto fillAt = [](int exp) {
    Levels()->SetExp(exp);
    return RectOf(Levels()->GetNode()->FindDescendant("imgSlider"))->Width();
  };
  const int last = Statics::Instance()->SeasonPass.Values().back()->Exp;
  EXPECT_FLOAT_EQ(fillAt(0), 68);
  EXPECT_FLOAT_EQ(fillAt(15), 68 + 1.5f * 130);
  EXPECT_GT(fillAt(last), fillAt(last - 1));
  EXPECT_EQ(fillAt(last), fillAt(last + 1));
}

TEST_F(HomeTabTest, TheSeasonBubblesLeaveTheRewardAndTheLevelsInSight) {
  Start();
  using Box = std::array<double, 4>;
  // Every visible node whose path ends so, in screen order.
  const auto boxes = [this](std::string_view pathEnd) {
    std::vector<Box> found;
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (!node.GetText("path").ends_with(pathEnd)) continue;
      const Json& rect = node["rect"];
      found.push_back(
          {rect[0].AsDouble(), rect[1].AsDouble(), rect[2].AsDouble(), rect[3].AsDouble()});
    }
    return found;
  };
  const auto overlap = [](const Box& a, const Box& b) {
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
  };
  const auto clearOfLevels = [&](const Box& box) {
    return std::ranges::none_of(boxes("txtRequiredExp"),
                                [&](const Box& level) { return overlap(box, level); });
  };

  // Neither the reward asked about nor the other track's reward of that level, nor any other,
  // goes under the bubble while it shows; on either track.
  const auto clearOfRewards = [&](const Box& box) {
    std::vector<Box> rewards = boxes("btnFreeItem");
    std::ranges::copy(boxes("btnPaidItem"), std::back_inserter(rewards));
    return std::ranges::none_of(rewards, [&](const Box& reward) { return overlap(box, reward); });
  };
  for (const char* reward : {"btnFreeItem[1]", "btnPaidItem[1]"}) {
    SCOPED_TRACE(reward);
    Me().Attr.SeasonPass.Enabled = true;
    Do(Format("tap {0}\nwait 0.5", reward));
    const std::vector<Box> bubble = boxes("btnBubble");
    ASSERT_EQ(bubble.size(), 1u);
    EXPECT_TRUE(clearOfRewards(bubble[0]));
    EXPECT_TRUE(clearOfLevels(bubble[0]));
    Do("wait 2");
  }

  const auto rows = Statics::Instance()->SeasonPass.Values();
  for (const int exp : {rows[1]->Exp, rows[2]->Exp, (rows[2]->Exp + rows[3]->Exp) / 2}) {
    Levels()->SetExp(exp);
    Do("wait 0.3");
    const std::vector<Box> marker = boxes("txtExpCurrent");
    ASSERT_EQ(marker.size(), 1u) << exp;
    EXPECT_TRUE(clearOfLevels(marker[0])) << exp;
  }

  // Nor the badge of the player's experience, which stands on the bubble's strip of the bar, left
  // of every reward still to reach: a bubble asking about the next one hid it. That level's reward
  // on either track asks, whichever of them is not a box (a box opens its contents instead).
  // Nor when the badge stands one short of the level asked about, within a tail's width of it.
  for (const int exp : {(rows[2]->Exp + rows[3]->Exp) / 2, rows[3]->Exp + 1, rows[3]->Exp - 1}) {
    SCOPED_TRACE(exp);
    Me().Attr.SeasonPass.Exp = exp;
    Levels()->SetExp(exp);
    Do("wait 0.5");
    const std::vector<Box> badge = boxes("txtExpCurrent");
    ASSERT_EQ(badge.size(), 1u);
    std::vector<Box> bubble;
    for (const char* track : {"btnFreeItem", "btnPaidItem"}) {
      const std::vector<Box> rewards = boxes(track);
      const auto next = std::ranges::find_if(rewards, [&](const Box& reward) {
        return reward[0] + reward[2] / 2 > badge[0][0] + badge[0][2] / 2;
      });
      ASSERT_NE(next, rewards.end());
      Do(Format("tap {0} {1}\nwait 0.5", (*next)[0] + (*next)[2] / 2, (*next)[1] + (*next)[3] / 2));
      bubble = boxes("btnBubble");
      if (!bubble.empty()) break;
      Do("back\nwait 0.5");
    }
    ASSERT_EQ(bubble.size(), 1u);
    EXPECT_FALSE(overlap(bubble[0], badge[0]));
    EXPECT_TRUE(clearOfRewards(bubble[0]));
    EXPECT_TRUE(clearOfLevels(bubble[0]));
    Do("wait 2");
  }
}

// The badge one short of each level, where it stands nearest the level's tail, and a few short of
// the levels before the list first scrolls, where the asked level may stand right of the middle:
// the bubble asking about that level leaves the badge whole, the list moving where it must.
TEST_F(HomeTabTest, TheSeasonBubbleLeavesTheBadgeWholeNearEveryLevel) {
  Start();
  Me().Attr.SeasonPass.Enabled = true;
  const auto rows = Statics::Instance()->SeasonPass.Values();
  const Ref<Node> list = Levels()->GetNode();
  const auto nodes = [this](std::string_view pathEnd) {
    std::vector<Json> found;
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (node.GetText("path").ends_with(pathEnd)) found.push_back(node);
    }
    return found;
  };
  const auto middleX = [](const Json& node) {
    return node["rect"][0].AsDouble() + node["rect"][2].AsDouble() / 2;
  };
  int asked = 0;
  for (size_t level = 1; level < rows.size(); ++level) {
    for (int short_ = 1; short_ <= (level <= 2 ? 4 : 1); ++short_) {
      const int exp = rows[level]->Exp - short_;
      if (exp <= rows[level - 1]->Exp) continue;
      SCOPED_TRACE(exp);
      Me().Attr.SeasonPass.Exp = exp;
      Levels()->SetExp(exp);
      Do("wait 0.5");
      const std::vector<Json> labels = nodes("txtRequiredExp");
      const auto label = std::ranges::find_if(labels, [&](const Json& node) {
        return node.GetText("text") == ToText(rows[level]->Exp);
      });
      ASSERT_NE(label, labels.end());
      // Either track's reward asks, whichever of them is not a box.
      bool isShown = false;
      for (const char* track : {"btnFreeItem", "btnPaidItem"}) {
        for (const Json& reward : nodes(track)) {
          if (std::abs(middleX(reward) - middleX(*label)) > 30) continue;
          Do(Format("tap {0} {1}\nwait 0.8", middleX(reward),
                    reward["rect"][1].AsDouble() + reward["rect"][3].AsDouble() / 2));
          isShown = list->FindDescendant("btnBubble")->ActiveInHierarchy();
          if (!isShown) Do("back\nwait 0.5");
        }
        if (isShown) break;
      }
      if (!isShown) continue;
      ++asked;
      const Rect badge = RectOf(list->FindDescendant("imgExpCurrent"))->WorldRect();
      const Rect body = RectOf(list->FindDescendant("btnBubble"))->WorldRect();
      EXPECT_TRUE(body.Min().x >= badge.Max().x || body.Max().x <= badge.Min().x)
          << "the badge at " << badge.Min().x << ".." << badge.Max().x << ", the body at "
          << body.Min().x << ".." << body.Max().x;
      Do("wait 2");
    }
  }
  EXPECT_GT(asked, 20);
}

TEST_F(HomeTabTest, ACountdownUsesOneUnit) {
  Start();
  const std::pair<TimeSpan, const char*> cases[] = {{{53, 0, 0}, "2d left"},
                                                    {{23, 59, 59}, "23h left"},
                                                    {{1, 0, 0}, "1m left"},
                                                    {{0, 59, 30}, "60m left"}};
  for (const auto& [left, text] : cases) {
    EXPECT_EQ(RemainTime::Describe(left, "POPUP_SEASON_PASS_BUY_REMAIN_TIME"), text);
  }
}

}  // namespace
}  // namespace Lumaris
