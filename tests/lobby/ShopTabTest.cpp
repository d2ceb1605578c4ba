#include "LobbyTest.h"
#include "driver/ScreenProbe.h"
#include "engine/host/Host.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/app/GameManager.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/data/statics/Statics.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/lobby/shop/DailyGoodsItem.h"
#include "game/lobby/shop/LimitedGoodsItem.h"
#include "game/lobby/shop/LobbyShop.h"
#include "game/popups/PopupManager.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

using Goods = LobbyShop::Goods;
using testing::HasSubstr;

constexpr const char* BuyBox = "/purchase/box";

class ShopTabTest : public LobbyTest {
 protected:
  void StartWithDiamonds(int diamonds) {
    Start({{SetCurrency, Json::Object({{"dia_free", diamonds}})}});
  }

  void Show(Goods goods) {
    Do("tap tabShop/btnTab\nwait 1");
    LobbyMain::Instance()->LobbyShop()->ScrollTo(goods, 0);
    Do("wait 0.5");
  }

  /// The top bar shows what the backend holds, once the rewards have flown in.
  void ExpectCountersOfTheBackend() {
    Do("wait 3");
    const Json stored = Post("/attr/currency", Json::Object({{"token", Me().Token}}));
    EXPECT_EQ(Gold(), ToText(Me().Attr.Currency.Gold));
    EXPECT_EQ(Diamonds(), ToText(Me().Attr.Currency.TotalDia()));
    EXPECT_EQ(Me().Attr.Currency.Gold, stored["currency"].GetInt("gold"));
  }

  int StoredGold() {
    return Post("/attr/currency", Json::Object({{"token", Me().Token}}))["currency"].GetInt("gold");
  }

  void OpenEveryCard() { Do("until objRewardView\nwait 1\ntap btnOpenAll\nwait 1"); }
  /// The id of a daily slot that sells something other than a box for gold.
  int GoldSlot() {
    const auto& slots = Me().DailyShop.Items;
    const auto forGold = std::ranges::find_if(slots, [](const auto& slot) {
      return slot.Price.starts_with("gold=>") && slot.Price != "gold=>0" &&
             !slot.Reward.starts_with("box") && !slot.Reward.starts_with("class_box");
    });
    if (forGold == slots.end()) throw std::runtime_error("no daily good for gold");
    return forGold->SlotId;
  }

  /// Buys it, and sees it turn grey, with the counters of the backend.
  void ExpectBoughtOnce(int slot, size_t sent) {
    const std::string item = Format("DailyGoodsItem[{0}]", slot - 1);
    AwaitHome();
    EXPECT_EQ(Sent("/daily_shop/claim").size(), sent);
    EXPECT_FALSE(Me().DailyShop.GetSlotById(slot)->Enabled);
    Do(Format("tap {0}\nwait 1", item));
    EXPECT_TRUE(GameProbe::Popups().empty()) << "a bought slot does nothing";
    ExpectCountersOfTheBackend();
  }

  /// Whether the slot's good shows the tick of a good bought.
  static bool LooksBought(int slot) {
    const auto found = ScreenProbe::Find(Format("DailyGoodsItem[{0}]", slot - 1));
    if (!found) throw std::runtime_error("the slot is not shown");
    return found->node->FindDescendant("imgCheck")->ActiveSelf();
  }

  void Buy(int slot) {
    Show(Goods::Daily);
    Do(Format("tap DailyGoodsItem[{0}]\nwait 1\ntap PopupDailyGoods/btnBuy", slot - 1));
  }
};

TEST_F(ShopTabTest, ADailyGoodIsBoughtOnceAndTurnsGrey) {
  Start();
  const int slot = GoldSlot();
  Buy(slot);
  Do("wait 3");
  ExpectBoughtOnce(slot, 1);
}

TEST_F(ShopTabTest, ADailyGoodWhoseAnswerWasLostIsPaidForOnceAndShownBoughtAfterTheRetry) {
  Start();
  const int slot = GoldSlot();
  const int64_t gold = Me().Attr.Currency.Gold;
  const int64_t price = ToInt(Split(Me().DailyShop.GetSlotById(slot)->Price, '>').back());
  LoseAnswers("/daily_shop/claim");
  Buy(slot);
  // The offer to try again after the time-out, and then what it gave.
  DismissAlert();
  EXPECT_TRUE(RunUntil(
      [] {
        const auto popups = GameProbe::Popups();
        return RewardEffect::IsDisplaying ||
               std::ranges::find(popups, "PopupReward") != popups.end();
      },
      2))
      << Me().DailyShop.GetSlotById(slot)->Reward;
  Do("wait 3");
  const std::vector<std::string> keys = SentKeys("/daily_shop/claim");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_FALSE(keys[0].empty());
  EXPECT_EQ(keys[0], keys[1]);
  EXPECT_EQ(Me().Attr.Currency.Gold, gold - price);
  ExpectBoughtOnce(slot, 2);
}

TEST_F(ShopTabTest, ADailyGoodBoughtElsewhereIsShownBoughtOnceItsClaimIsRefused) {
  Start();
  const int slot = GoldSlot();
  // Another device of the account bought it, and this one still offers it.
  Post(
      "/daily_shop/claim",
      Json::Object({{"token", Me().Token}, {"slot_id", slot}, {"shop_id", Me().DailyShop.ShopId}}));
  Show(Goods::Daily);
  EXPECT_FALSE(LooksBought(slot));
  Buy(slot);
  Do("wait 2");
  EXPECT_TRUE(LooksBought(slot));
  ExpectBoughtOnce(slot, 1);
}

TEST_F(ShopTabTest, ABoxIsBoughtOpenedAndOpenedAgainForLess) {
  StartWithDiamonds(200);
  Show(Goods::Royal);
  // Each opening lists the gold that its own box gave, the second as the first.
  int stored = StoredGold();
  const auto expectItsGoldListed = [&] {
    const int before = std::exchange(stored, StoredGold());
    ASSERT_GT(stored, before);
    EXPECT_EQ(TextOf("objGoldItem/txtGoldCount"), ToText(stored - before));
  };
  Do("tap royalGoodsItems[0]\nwait 1\ntap PopupRoyalGoods/btnBuy");
  OpenEveryCard();
  expectItsGoldListed();
  Do("tap btnOpenAgain");
  OpenEveryCard();
  expectItsGoldListed();
  // Opened once again, the box is offered for less no further.
  EXPECT_FALSE(IsVisible("btnOpenAgain"));
  Do("tap resultView/btnOk\nwait 1");

  const auto sent = Sent(BuyBox);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(sent[0].Has("last_purchased_box_id"));
  EXPECT_FALSE(sent[1].GetText("last_purchased_box_id").empty());
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), 200 - 60 - 50);
  ExpectCountersOfTheBackend();
}

TEST_F(ShopTabTest, ABoxOpenedAgainCountsTheFirstBoxsGoldInBeforeItsOwnAndNeverBack) {
  StartWithDiamonds(200);
  Show(Goods::Royal);
  Do("tap royalGoodsItems[0]\nwait 1\ntap PopupRoyalGoods/btnBuy");
  OpenEveryCard();
  const int afterTheFirst = StoredGold();
  Do("tap btnOpenAgain\nuntil objRewardView");
  // While the second box opens, the top bar holds what the first one gave.
  EXPECT_EQ(Gold(), ToText(afterTheFirst));
  Do("wait 1\ntap btnOpenAll\nwait 1");
  ASSERT_GT(StoredGold(), afterTheFirst);
  Do("tap resultView/btnOk");
  int shown = afterTheFirst;
  for (int frame = 0; frame < 40; ++frame) {
    Do("wait 0.05");
    const int now = std::stoi(Gold());
    EXPECT_GE(now, shown) << "the gold counted back at frame " << frame;
    shown = now;
  }
  EXPECT_EQ(shown, StoredGold());
}

TEST_F(ShopTabTest, ABoxIsPaidForInItsOwnCurrency) {
  StartWithDiamonds(50);
  Show(Goods::Royal);
  Do("tap royalGoodsItems[0]\nwait 1\ntap PopupRoyalGoods/btnBuy");
  DismissAlert();
  EXPECT_TRUE(Sent(BuyBox).empty());
  EXPECT_TRUE(GameProbe::Popups().empty()) << "the alert leads to the diamond packs";

  // Priced in gold, the same box asks the purse of gold and not the diamonds.
  Statics::Instance()->GetClassBoxByTypeAndUserClass(BoxRewardType::Gold)->Price = "gold=>150";
  Script(BuyBox, {Refused(Backend::Refusals::TooPoor)});
  Show(Goods::Royal);
  Do("tap royalGoodsItems[0]\nwait 1\ntap PopupRoyalGoods/btnBuy\nwait 1");
  EXPECT_EQ(Sent(BuyBox).size(), 1u);
  Do("wait 2\ntap PopupRoyalGoods/btnBuy\nwait 1");
  EXPECT_EQ(Sent(BuyBox).size(), 2u) << "a refused purchase leaves the way open";
}

TEST_F(ShopTabTest, APurchaseCutShortByAResetDoesNotBlockTheNext) {
  StartWithDiamonds(200);
  SetDelay(5);
  Show(Goods::Royal);
  Do("tap royalGoodsItems[0]\nwait 1\ntap PopupRoyalGoods/btnBuy\nwait 0.5");
  GameManager::ResetApp();
  AwaitRestart();
  AwaitHome();
  SetDelay(0);
  Show(Goods::Royal);
  Do("tap royalGoodsItems[0]\nwait 1\ntap PopupRoyalGoods/btnBuy");
  OpenEveryCard();
  EXPECT_EQ(Sent(BuyBox).size(), 2u);
}

TEST_F(ShopTabTest, TheDailyConfirmationDressesTheRewardsItKnowsAndLeavesTheRest) {
  Start();
  using enum RewardParser::RewardType;
  struct Case {
    RewardParser::Reward reward;
    float scale, countY, fontSize;
    bool hasFrame;
  };
  // Cards of a rareness keep the template's look: scale 1, the count centred at 28 on the frame.
  const Case cases[] = {{{gold, 500, 0}, 1.4f, -19, 55, false},
                        {{block, 5, 1}, 1, 35.7f, 40, true},
                        {{rare, 3, 0}, 1, 0, 28, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToInt(c.reward.Type));
    const Ref<PopupBase> popup =
        Await(PopupManager::Instance()->ShowPopupDailyGoods(2, {gold, 100, 0}, c.reward));
    Do("wait 1");
    const Ref<Node> node = popup->GetNode();
    EXPECT_FLOAT_EQ(node->FindDescendant("imgReward")->LocalScale().x, c.scale);
    const Ref<Text> count = node->FindDescendant("txtRewardCount")->GetComponent<Text>();
    EXPECT_EQ(count->GetText(), Format("x{0}", c.reward.Count));
    EXPECT_FLOAT_EQ(count->GetRect()->AnchoredPosition().y, c.countY);
    EXPECT_FLOAT_EQ(count->FontSize(), c.fontSize);
    EXPECT_EQ(node->FindDescendant("imgRewardClass")->ActiveSelf(), c.hasFrame);

    // The button stays for every reward, and only a tower's opens the tower's page.
    Do("tap PopupDailyGoods/btnInfo\nwait 1");
    EXPECT_EQ(GameProbe::Popups().back(),
              c.reward.Type == block ? "PopupSkillInfo" : "PopupDailyGoods");
    PopupManager::Instance()->CloseAllPopup();
    Do("wait 1");
  }
}

// A buy pressed while the question of a daily good or a gold pack closes: the player's close, by
// its button or the back key, stands, and a close that nobody chose takes the press as the
// player's answer. Before, a buy pressed as the player's own close ran bought it.
TEST_F(ShopTabTest, AGoodIsBoughtFromAPressDuringItsCloseOnlyWhereThePlayerHadNotClosedIt) {
  struct Good {
    const char* Popup;
    const char* CloseButton;
    const char* Request;
  };
  const Good goods[] = {{"PopupGoldGoods", "btnCancel", "/purchase/gold"},
                        {"PopupDailyGoods", "btnClose", "/daily_shop/claim"}};
  for (const Good& good : goods) {
    for (const EPopupClose close :
         {EPopupClose::Button, EPopupClose::BackKey, EPopupClose::Swept}) {
      SCOPED_TRACE(Format("{0} {1}", good.Popup, static_cast<int>(close)));
      StartWithDiamonds(100);
      const bool isDaily = std::string_view(good.Popup) == "PopupDailyGoods";
      Show(isDaily ? Goods::Daily : Goods::Gold);
      Do(isDaily ? Format("tap DailyGoodsItem[{0}]\nwait 1", GoldSlot() - 1)
                 : std::string("tap GoldGoodsItem[0]\nwait 1"));
      ASSERT_TRUE(IsVisible(good.Popup));
      ASSERT_TRUE(PressAsItCloses(close, Format("{0}/{1}", good.Popup, good.CloseButton),
                                  TapAt(Format("{0}/btnBuy", good.Popup))));
      Do("wait 3");
      EXPECT_EQ(Sent(good.Request).size(), close == EPopupClose::Swept ? 1u : 0u);
    }
  }
}

TEST_F(ShopTabTest, AGoldPackIsBoughtWithDiamonds) {
  StartWithDiamonds(100);
  const int64_t gold = Me().Attr.Currency.Gold;
  Show(Goods::Gold);
  Do("tap GoldGoodsItem[0]\nwait 1\ntap PopupGoldGoods/btnBuy\nwait 3");
  EXPECT_EQ(Sent("/purchase/gold").size(), 1u);
  EXPECT_EQ(Me().Attr.Currency.Gold, gold + 1000);
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), 40);
  ExpectCountersOfTheBackend();
}

// A gold pack that the backend sold, whose answer a front then failed with a status and no
// refusal of the server's: the wallet read after it shows the diamonds spent, so the purchase is
// asked again under its key and told as bought, with no alert, and the wallet shown is the
// backend's. Before, the player was told that it failed.
TEST_F(ShopTabTest, AGoldPackWhoseAnswerFailedAfterThePurchaseShowsTheBackendsWallet) {
  for (const int status : {500, 504}) {
    SCOPED_TRACE(status);
    StartWithDiamonds(100);
    const int64_t gold = Me().Attr.Currency.Gold;
    FailAnswers("/purchase/gold", status);
    Show(Goods::Gold);
    Do("tap GoldGoodsItem[0]\nwait 1\ntap PopupGoldGoods/btnBuy\nwait 2");
    EXPECT_FALSE(IsVisible("PopupAlert"));
    const std::vector<std::string> keys = SentKeys("/purchase/gold");
    ASSERT_EQ(keys.size(), 2u) << "failed, asked again";
    EXPECT_THAT(keys, testing::Each(keys[0]));
    EXPECT_EQ(StoredGold(), gold + 1000) << "the backend sold it";
    ExpectCountersOfTheBackend();
    EXPECT_EQ(Me().Attr.Currency.TotalDia(), 40);
  }
}

// A purchase whose answer was lost as the machine went to sleep, and the session ran out before it
// woke: the retry is refused for the session, the game signs in again and asks once more under the
// same key, and is told the purchase as it was made, once and without a restart.
TEST_F(ShopTabTest, AGoldPackWhoseAnswerWasLostWhileTheSessionRanOutIsBoughtOnce) {
  // Enough for two.
  StartWithDiamonds(200);
  const int64_t gold = Me().Attr.Currency.Gold;
  // The session has been in use a while, and the game heard the server since.
  Do(Format("skip {0}", 47 * 3600));
  ASSERT_TRUE(Await(Server::Instance()->Account(ServerModel::Instance()->Token())).Success);
  LoseAnswers("/purchase/gold");
  Show(Goods::Gold);
  Do("tap GoldGoodsItem[0]\nwait 1\ntap PopupGoldGoods/btnBuy\nuntil PopupAlert\nwait 0.5");
  Do(Format("skip {0}", 2 * 3600));
  Do("tap PopupAlert/btnOk\nwait 3");

  EXPECT_NE(GameProbe::Status(), "Boot") << "restarted";
  const std::vector<std::string> keys = SentKeys("/purchase/gold");
  ASSERT_EQ(keys.size(), 3u) << "lost, refused for the session, told";
  EXPECT_THAT(keys, testing::Each(keys[0]));
  EXPECT_NE(Sent("/purchase/gold")[2].GetText("token"), Sent("/purchase/gold")[0].GetText("token"));
  EXPECT_EQ(Me().Attr.Currency.Gold, gold + 1000);
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), 140);
  ExpectCountersOfTheBackend();
}

// The same, but the machine slept past the time the server keeps the answer: asked again, the
// purchase would be made twice, so the game says why it starts over, and the account it then
// shows is the server's, bought once.
TEST_F(ShopTabTest, AGoldPackWhoseAnswerWasLostLongerThanTheServerKeepsItIsShownAsTheServerHasIt) {
  StartWithDiamonds(200);
  const int64_t gold = Me().Attr.Currency.Gold;
  LoseAnswers("/purchase/gold");
  Show(Goods::Gold);
  Do("tap GoldGoodsItem[0]\nwait 1\ntap PopupGoldGoods/btnBuy\nuntil PopupAlert\nwait 0.5");
  Do(Format("skip {0}", 49 * 3600));
  Do("tap PopupAlert/btnOk\nuntil PopupAlert\nwait 0.5");

  EXPECT_EQ(TextOf("PopupAlert/body/panel/txtContents"),
            "The game could not learn in time whether your last request went through. It will "
            "restart and show your account as the server keeps it.");
  Do("tap PopupAlert/btnOk");
  AwaitRestart();
  AwaitHome();
  EXPECT_EQ(Sent("/purchase/gold").size(), 2u) << "lost, refused for the session";
  EXPECT_EQ(Me().Attr.Currency.Gold, gold + 1000);
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), 140);
  ExpectCountersOfTheBackend();
}

// The backend makes the purchase, and the game hears no answer to two tries of it. Lost twice, the
// player tries again from each alert and the third try is told the purchase as it was made.
// Unreadable twice, the player is told that it failed, and the top bar shows the wallet as the
// backend holds it: before, it showed the gold and diamonds from before the purchase.
TEST_F(ShopTabTest, AGoldPackWhoseAnswersFailedTwiceShowsTheWalletAsTheBackendHoldsIt) {
  for (const bool isLost : {true, false}) {
    SCOPED_TRACE(isLost ? "lost" : "unreadable");
    StartWithDiamonds(200);
    const int64_t gold = Me().Attr.Currency.Gold;
    isLost ? LoseAnswers("/purchase/gold", 2) : GarbleAnswers("/purchase/gold", 2);
    Show(Goods::Gold);
    Do("tap GoldGoodsItem[0]\nwait 1\ntap PopupGoldGoods/btnBuy");
    // A lost answer is offered to the player to try again; one unreadable twice, once the wallet
    // shows it bought, is asked again behind the player's back under its key.
    if (isLost) DismissAlert();
    if (isLost) DismissAlert();
    Do("wait 2");
    EXPECT_FALSE(IsVisible("PopupAlert"));
    const std::vector<std::string> keys = SentKeys("/purchase/gold");
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_THAT(keys, testing::Each(keys[0]));
    EXPECT_EQ(StoredGold(), gold + 1000) << "bought once";
    ExpectCountersOfTheBackend();
  }
}

TEST_F(ShopTabTest, APressOnAPriceInRealMoneySaysThatNothingIsSoldHere) {
  StartWithDiamonds(100);
  const std::pair<Goods, const char*> presses[] = {
      {Goods::Premium,
       "tap seasonPass\nuntil PopupSeasonPass/btnBuy\nwait 1\ntap PopupSeasonPass/btnBuy"},
      {Goods::Premium, "tap coOpPass"},
      {Goods::Limited, "tap LimitedGoodsItem/btnBuy"},
      {Goods::Dia, "tap diaGoodsItems[0]"},
  };
  for (const auto& [goods, press] : presses) {
    SCOPED_TRACE(press);
    Show(goods);
    Do(std::string(press) + "\nwait 0.5");
    EXPECT_EQ(TextOf("PopupAlert/body/panel/Image/txtTitle"), "Store (stand-in)");
    EXPECT_THAT(TextOf("PopupAlert/body/panel/txtContents"),
                HasSubstr("nothing is sold or charged"));
    DismissAlert();
    while (!GameProbe::Popups().empty()) Do("back\nwait 0.5");
  }
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), 100);
  EXPECT_FALSE(Me().Attr.SeasonPass.Enabled);
}

TEST_F(ShopTabTest, TheNewDayReplacesTheGoodsWithoutStackingThem) {
  Start();
  const std::string shopId = Me().DailyShop.ShopId;
  Show(Goods::Daily);
  SkipToNextDay();
  Do("wait 3");
  EXPECT_NE(Me().DailyShop.ShopId, shopId);
  const Ref<Node> shop = LobbyMain::Instance()->LobbyShop()->GetNode();
  EXPECT_EQ(shop->GetComponentsInChildren<DailyGoodsItem>(true).size(), 6u);
  EXPECT_EQ(shop->GetComponentsInChildren<LimitedGoodsItem>(true).size(), 1u);
}

// The new day's goods are asked for at midnight, and a server that fails that ask then, with an
// error the player is told of, must not leave yesterday's goods on sale for the rest of the run.
TEST_F(ShopTabTest, TheNewDaysGoodsComeOnceTheServerAnswersAgainAfterAFailedAskAtMidnight) {
  Start();
  const std::string shopId = Me().DailyShop.ShopId;
  Show(Goods::Daily);
  const size_t offers = Sent("/special_offer").size(), shops = Sent("/daily_shop").size();
  Script("/daily_shop", {HttpResponse::Answer(500, "")});
  Script("/special_offer", {HttpResponse::Answer(500, "")});
  SkipToNextDay();
  while (IsVisible("PopupAlert/btnOk")) Do("tap PopupAlert/btnOk\nwait 1");
  ASSERT_EQ(Sent("/special_offer").size(), offers + 1);
  ASSERT_EQ(Sent("/daily_shop").size(), shops + 1);
  EXPECT_EQ(TextOf("txtRemainTime"), "");
  // Asked again quietly: no alert comes with it.
  Do("wait 70");
  EXPECT_EQ(Sent("/special_offer").size(), offers + 2);
  EXPECT_EQ(Sent("/daily_shop").size(), shops + 2);
  EXPECT_NE(Me().DailyShop.ShopId, shopId);
  EXPECT_NE(TextOf("txtRemainTime"), "");
  EXPECT_TRUE(GameProbe::Popups().empty());
}

// A machine that slept with the shop open: the device's clock and the backend's went on, the
// game's stood still, and nothing else in the lobby asks the backend anything meanwhile.
TEST_F(ShopTabTest, AShopOpenThroughASleepShowsTheDaysGoodsAndSellsThem) {
  Start();
  const int slot = GoldSlot();
  Buy(slot);
  Do("wait 3");
  AwaitHome();
  Show(Goods::Daily);
  ASSERT_TRUE(LooksBought(slot));
  const std::string shopId = Me().DailyShop.ShopId;
  const size_t asked = Sent("/daily_shop").size();
  const std::string left = TextOf("txtRemainTime");

  // Three days and three hours, so that the time left differs too.
  Do("skip 270000\nwait 3");
  EXPECT_NE(Me().DailyShop.ShopId, shopId);
  const size_t woken = Sent("/daily_shop").size();
  EXPECT_GT(woken, asked);
  EXPECT_FALSE(LooksBought(slot));
  EXPECT_NE(TextOf("txtRemainTime"), left);
  const int today = GoldSlot();
  Buy(today);
  Do("wait 3");
  ExpectBoughtOnce(today, 2);

  Do("skip 20\nwait 3");
  EXPECT_EQ(Sent("/daily_shop").size(), woken) << "a clock set right is no sleep";
}

TEST_F(ShopTabTest, TheSpecialOfferIsWhiteWhileForSaleAndGreyOnceBought) {
  Start();
  Show(Goods::Limited);
  const Ref<LimitedGoodsItem> offer =
      LobbyMain::Instance()->LobbyShop()->GetNode()->GetComponentInChildren<LimitedGoodsItem>();
  ASSERT_TRUE(offer);
  const Ref<Node> goods = offer->GetNode()->FindDescendant("imgGoodsBg");
  const auto expectAll = [&](Color color) {
    for (const Ref<Graphic>& part : goods->GetComponentsInChildren<Graphic>(true)) {
      const Color seen = part->GetColor();
      EXPECT_EQ(seen.WithAlpha(1), color) << part->GetNode()->Path();
    }
  };
  auto& offered = ServerModel::Instance()->UserInit.SpecialOffer;
  ASSERT_TRUE(offered.Enabled);
  expectAll(Color::White());
  EXPECT_FALSE(offer->GetNode()->FindDescendant("imgCheck")->ActiveSelf());

  offered.Enabled = false;
  offer->UpdateGoodsColor();
  expectAll(Color::FromHex(0x3F3F3F));
  EXPECT_TRUE(offer->GetNode()->FindDescendant("imgCheck")->ActiveSelf());
  offered.Enabled = true;
  offer->UpdateGoodsColor();
  expectAll(Color::White());
}

TEST_F(ShopTabTest, AnAdRenewsTheDailyGoodsAndTheButtonRestsForItsInterval) {
  Start();
  Show(Goods::Daily);
  const auto button = LobbyMain::Instance()
                          ->LobbyShop()
                          ->GetNode()
                          ->FindDescendant("btnRefresh")
                          ->GetComponent<Button>();
  const int64_t left = Me().Attr.Ads.DailyShopRefresh.DailyCount;
  const std::string shopId = Me().DailyShop.ShopId;
  ASSERT_TRUE(button->Interactable());
  Do("tap btnRefresh\nuntil NativeDialog\nwait 0.3\ntap NativeDialog/btnOk\nwait 2");
  EXPECT_EQ(Sent("/attr/ads/claim").size(), 1u);
  EXPECT_EQ(Me().Attr.Ads.DailyShopRefresh.DailyCount, left - 1);
  EXPECT_NE(Me().DailyShop.ShopId, shopId);
  EXPECT_FALSE(button->Interactable());

  const auto rule = Statics::Instance()->GetAdsByType(EAdType::DailyShopRefresh);
  ASSERT_TRUE(rule);
  Do(Format("skip {0}", rule->Interval - 10));
  Await(UserTokenManager::Instance()->RefreshToken());
  Do("wait 3");
  EXPECT_FALSE(button->Interactable());
  Do("skip 20");
  Await(UserTokenManager::Instance()->RefreshToken());
  Do("wait 5");
  EXPECT_TRUE(button->Interactable());
}

TEST_F(ShopTabTest, ADailyGoodsCountSitsInsideItsFrameWhateverTheGood) {
  Start();
  Show(Goods::Daily);
  // The second item shows the slot of id 2, the first one that is not the free gift.
  auto& slots = ServerModel::Instance()->UserInit.DailyShop.Items;
  const auto slot = std::ranges::find(slots, 2, &Models::Slot::SlotId);
  ASSERT_NE(slot, slots.end());
  const Ref<DailyGoodsItem> item = LobbyMain::Instance()
                                       ->LobbyShop()
                                       ->GetNode()
                                       ->GetComponentsInChildren<DailyGoodsItem>(true)
                                       .at(1);
  const Ref<Node> frame = item->GetNode()->FindDescendant("imgTowerBg");
  const Ref<Node> count = item->GetNode()->FindDescendant("txtRewardCount");
  for (const char* reward :
       {"gold=>150", "dia=>10", "box:5=>1", "class_box:101=>1", "block:1=>5"}) {
    slot->Reward = reward;
    item->SetData(2);
    Do("wait 0.1");
    const Rect outer = Ui::ScreenRect(*frame).value();
    const Rect text = Ui::ScreenRect(*count).value();
    // The frame is sliced, so its rim stays 7 of the card's 150 units deep; the count stays off it.
    const float rim = 7 * outer.width / 150 - 0.5f;
    EXPECT_GE(text.y, outer.y + rim) << reward;
    EXPECT_LE(text.y + text.height, outer.y + outer.height - rim) << reward;
  }
}

}  // namespace
}  // namespace Lumaris
