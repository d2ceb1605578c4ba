/*
 * Feeds made-up server answers to the reward popup and steps through it by taps, checking the
 * reveal order, the top bar's gold and the requests sent. OpenBox applies the answer first, then
 * starts the display and hands back its task, so a test can tell whether the popup is still
 * running.
 */
#include "LobbyTest.h"
#include "game/popups/rewards/RewardManager.h"

namespace Lumaris {
namespace {

constexpr const char* CardsAndCurrencies = R"({"diff":{
    "attr":{"currency":{"gold":150,"dia_free":30}},
    "tower":{"blocks":[{"id":2,"exp":1},{"id":1,"exp":1}]}}})";

class RewardPopupTest : public LobbyTest {
 protected:
  Task<> OpenBox(std::string_view answer, BoxRewardType type, std::string purchaseId = "") {
    Receive(answer);
    const Task<> shown = RewardManager::Instance()->DisplayBoxReward(type, std::move(purchaseId));
    Do("until objRewardView\nwait 1");
    return shown;
  }

  std::string Count() { return TextOf("txtRewardCount"); }
};

TEST_F(RewardPopupTest, CardsComeFirstAndTheCurrenciesFlyFromTheList) {
  Start();
  const int64_t gold = Me().Attr.Currency.Gold;
  const Task<> shown = OpenBox(CardsAndCurrencies, BoxRewardType::DailyFree);
  for (const char* count : {"x1", "x1", "150", "30"}) {
    EXPECT_EQ(Count(), count);
    Do("tap btnOpen\nwait 0.6");
  }
  EXPECT_EQ(TextOf("txtGoldCount"), "150");
  // The wallet read at the start already counts the 150, and the bar holds them back until the
  // list is closed and they fly in.
  EXPECT_EQ(Gold(), ToText(gold - 150));
  EXPECT_TRUE(shown.IsRunning());

  Do("tap resultView/btnOk\nwait 2");
  EXPECT_EQ(Gold(), ToText(gold));
  EXPECT_TRUE(shown.IsDone());
}

TEST_F(RewardPopupTest, ABoxOfCurrencyShowsNoCardsOfTheBoxBefore) {
  Start();
  // Received but never displayed, so its two cards are left over when the gold-only box opens.
  Receive(CardsAndCurrencies);
  OpenBox(R"({"diff":{"attr":{"currency":{"gold":70}}}})", BoxRewardType::DailyFree);
  EXPECT_EQ(Count(), "70");
  EXPECT_FALSE(IsVisible("btnOpenAll"));
  Do("tap btnOpen\nwait 2");
  EXPECT_TRUE(GameProbe::Popups().empty());
  EXPECT_EQ(Gold(), ToText(Me().Attr.Currency.Gold));
}

TEST_F(RewardPopupTest, OpeningAgainWithTooFewDiamondsSendsNothing) {
  Start({{SetCurrency, Json::Object({{"dia_free", 40}})}});
  OpenBox(CardsAndCurrencies, BoxRewardType::Origin, "earlier");
  // The alert must come up before the check below, or an empty request list would prove nothing.
  Do("tap btnOpenAll\nwait 0.5\ntap btnOpenAgain\nuntil PopupAlert 1");
  EXPECT_TRUE(Sent("/purchase/box").empty());
}

}  // namespace
}  // namespace Lumaris
