// The entries of the shop's popups.
#include "game/popups/PopupManager.h"
#include "game/popups/shop/PopupBuyCoOpTicket.h"
#include "game/popups/shop/PopupDailyGoods.h"
#include "game/popups/shop/PopupGoldGoods.h"
#include "game/popups/shop/PopupRoyalGoods.h"

namespace Lumaris {
namespace {

using ShownPopup = PopupManager::Shown<PopupBase>;

// Awaits the typed popup and hands it on as PopupBase, so that the entries below can share one
// return type. `shown` is taken by value and so lives in the coroutine's frame across the await.
template <typename T>
ShownPopup AsBase(PopupManager::Shown<T> shown) {
  co_return co_await shown;
}

}  // namespace

// The lambda captures `box` by value and so holds its own share of it, however late the set-up
// runs.
ShownPopup PopupManager::ShowPopupBoxInfo(std::shared_ptr<StaticRewardBox> box) {
  return AsBase(ShowWith<PopupRoyalGoods>([=](auto& popup) { popup.SetUpRewardBoxInfo(box); }));
}

ShownPopup PopupManager::ShowPopupBoxInfo(std::shared_ptr<StaticClassBox> box, bool purchasable) {
  return AsBase(
      ShowWith<PopupRoyalGoods>([=](auto& popup) { popup.SetUpClassBoxInfo(box, purchasable); }));
}

// Takes the same parameters as the class box overload above, so only its name can tell the two
// apart.
ShownPopup PopupManager::ShowPopupCoopBoxInfo(std::shared_ptr<StaticClassBox> box,
                                              bool purchasable) {
  return AsBase(
      ShowWith<PopupRoyalGoods>([=](auto& popup) { popup.SetUpCoopBoxInfo(box, purchasable); }));
}

ShownPopup PopupManager::ShowPopupAdBoxGoods(std::shared_ptr<StaticRewardBox> box) {
  // Offered by the arrival after a defeat, not by a tap: it waits its turn.
  return AsBase(ShowWith<PopupRoyalGoods>([=](auto& popup) { popup.SetUpAdBox(box); },
                                          {.waitsItsTurn = true, .atHome = true}));
}

// `price` and `reward` come in as references, but the lambda captures copies, so the set-up does
// not depend on the caller's objects.
ShownPopup PopupManager::ShowPopupDailyGoodsBox(const RewardParser::Reward& price,
                                                const RewardParser::Reward& reward, Action onBuy) {
  return AsBase(ShowWith<PopupRoyalGoods>(
      [=](auto& popup) { popup.SetUpDailyGoodsBox(price, reward, onBuy); }));
}

ShownPopup PopupManager::ShowPopupDailyGoods(int slotId, const RewardParser::Reward& price,
                                             const RewardParser::Reward& reward) {
  return AsBase(Show<PopupDailyGoods>(slotId, price, reward));
}

ShownPopup PopupManager::ShowPopupGoldGoods(int goodsId) {
  return AsBase(Show<PopupGoldGoods>(goodsId));
}

// Returns nothing, unlike the other entries, so a caller cannot wait for this popup.
void PopupManager::ShowPopupBuyCoOpTicket() { Show<PopupBuyCoOpTicket>(); }

}  // namespace Lumaris
