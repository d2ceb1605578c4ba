/*
 * Shows the day's goods and the button that renews them for an ad. ShowDay fills the slots,
 * evaluates the button and counts to midnight, when ResetGoods fetches the new shop and calls
 * ShowDay again, which arms the next midnight. The button has its own cycle:
 * UpdateRefreshItemButton asks NextRefreshTime, and while there is a wait,
 * CheckRefreshButtonEnable sits it out, fetches the shop and evaluates the button anew.
 */
#include "game/lobby/shop/ShopDailyGoodsContainer.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AdManager.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/shop/DailyGoodsItem.h"
#include "game/lobby/shop/ShopCountdown.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr const char* ItemKey = "Lobby/Shop/DailyGoodsItem";
/// A template that fails this often will not come; the next showing tries again.
constexpr int ItemAttempts = 3;
constexpr Color UnavailableIconColor = Color::FromHex(0x9A9A9A);
/// So that the server's clock has surely passed the moment too.
constexpr double ClockSlackSeconds = 2;

/// The day's shop, asked again until it comes.
Task<> FetchShop() {
  const Ref<Server> server = Server::Instance();
  if ((co_await server->DailyShop(ServerModel::Instance()->Token())).Success) co_return;
  // The parameters are built by a function, so the token is read from the model when they are
  // built instead of being fixed here.
  co_await Server::AskAgainUntilAnswered(EServerApi::DailyShop, [server] {
    return server->GetDailyShopParams(ServerModel::Instance()->Token());
  });
}

}  // namespace

void ShopDailyGoodsContainer::BindFields(Fields& fields) {
  BIND(txtTitle, txtBtnRefresh, txtRemainTime, txtBtnRefreshTime, objGoods, btnRefresh,
       imgBtnRefreshIcon, refreshBtnSprites);
}

void ShopDailyGoodsContainer::SetUp() {
  txtTitle->SetKey("DAILY_PROMOTION");
  txtBtnRefresh->SetKey("DAILY_PROMOTION_REFRESH");
  txtBtnRefreshTime->SetActive(VmGameConfig::IsDev());
  SetButtonAction(btnRefresh, [this] { OnBtnRefreshClicked(); });
  ShowDay();
}

void ShopDailyGoodsContainer::ShowDay() {
  UpdateDailyGoodsItems();
  UpdateRefreshItemButton();
  txtRemainTime->StartToMidnight([this] { ResetGoods(); });
}

Task<> ShopDailyGoodsContainer::UpdateDailyGoodsItems() {
  // Counts from the slots already made, so a call after a failed one goes on where that stopped,
  // and a full set is only given new data.
  while (std::ssize(_items) < TotalGoodsCount) {
    const Ref<Node> node =
        co_await AssetsUtil::InstantiateRetrying(ItemKey, objGoods, ItemAttempts);
    // The slots are shown all six or not at all.
    if (!node) co_return;
    _items.push_back(node->GetComponent<DailyGoodsItem>());
  }
  for (int slotId = 1; const auto& item : _items) item->SetData(slotId++);
}

Task<> ShopDailyGoodsContainer::ResetGoods() {
  // The new shop has to arrive before ShowDay, or the slots would be filled with the old day's
  // goods.
  co_await FetchShop();
  ShowDay();
}

void ShopDailyGoodsContainer::UpdateRefreshItemButton() {
  const std::optional<DateTime> next = NextRefreshTime();
  btnRefresh->SetInteractable(!next);
  // The list needs both sprites, as at() throws for a missing one.
  btnRefresh->GetImage()->SetSprite(refreshBtnSprites.at(next ? 1 : 0));
  imgBtnRefreshIcon->SetColor(next ? UnavailableIconColor : Color::White());
  _refreshTimer.Stop();
  txtBtnRefreshTime->Stop();
  if (next) _refreshTimer = CheckRefreshButtonEnable(*next);
}

// With no ads left today, the wait lasts until local midnight, put on the server's clock.
// Otherwise it runs from the last ad: one at 12:00:00 with an interval of 600 seconds gives
// 12:10:00, and from that moment on the result is empty. An ad never used, or one without a rule,
// has no wait.
std::optional<DateTime> ShopDailyGoodsContainer::NextRefreshTime() {
  const Models::Ad& ad = ServerModel::Instance()->UserInit.Attr.Ads.DailyShopRefresh;
  if (ad.DailyCount <= 0) return TimeManager::GetLocalMidnight() - TimeManager::UtcOffset;
  const auto rule = Statics::Instance()->GetAdsByType(EAdType::DailyShopRefresh);
  if (ad.Updated == 0 || !rule) return {};
  const DateTime next = DateTime::FromUnixMilliseconds(ad.Updated).AddSeconds(rule->Interval);
  if (TimeManager::Instance()->ServerTime() >= next) return {};
  return next;
}

Task<> ShopDailyGoodsContainer::CheckRefreshButtonEnable(DateTime refreshTime) {
  // With the slack, a wait until 12:10:00 ends at 12:10:02.
  const DateTime due = refreshTime.AddSeconds(ClockSlackSeconds);
  if (VmGameConfig::IsDev()) txtBtnRefreshTime->Start(due);
  co_await WaitFor([due] { return TimeManager::Instance()->ServerTime() >= due; });
  co_await FetchShop();
  UpdateRefreshItemButton();
}

Task<> ShopDailyGoodsContainer::OnBtnRefreshClicked() {
  // Checked again at the press, since the button shows the state of its last evaluation.
  if (NextRefreshTime()) co_return;
  Analytics::LogEvent("shop_daily_reset_ad");
  // The claim is sent only if Watch reports success.
  if (co_await AdManager::Instance()->Watch(AdManager::EPlacement::DailyGoodsRefresh)) {
    co_await ClaimAdReward();
  }
}

Task<> ShopDailyGoodsContainer::ClaimAdReward() {
  const ResponseData response =
      co_await PopupManager::Instance()->WhileLoading(Server::Instance()->AttrAdsClaim(
          ServerModel::Instance()->Token(), EAdType::DailyShopRefresh));
  if (!response.Success) co_return;
  UpdateDailyGoodsItems();
  UpdateRefreshItemButton();
}

}  // namespace Lumaris
