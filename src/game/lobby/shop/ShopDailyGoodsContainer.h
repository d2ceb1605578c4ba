// The shop's six goods of the day, renewed at the player's midnight or for watching an ad.
#pragma once

#include "base/DateTime.h"
#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class DailyGoodsItem;
class ShopCountdown;

class ShopDailyGoodsContainer : public UiItem {
 public:
  static constexpr int TotalGoodsCount = 6;

  void BindFields(Fields& fields) override;
  void SetUp();

 private:
  void ShowDay();
  Task<> UpdateDailyGoodsItems();
  Task<> ResetGoods();
  void UpdateRefreshItemButton();
  /// When an ad may renew the goods again, by the server's clock; nothing if it may now.
  static std::optional<DateTime> NextRefreshTime();
  Task<> CheckRefreshButtonEnable(DateTime refreshTime);
  Task<> OnBtnRefreshClicked();
  Task<> ClaimAdReward();

  Ref<Text> txtTitle, txtBtnRefresh;
  Ref<ShopCountdown> txtRemainTime, txtBtnRefreshTime;
  Ref<Node> objGoods;
  Ref<Button> btnRefresh;
  Ref<Image> imgBtnRefreshIcon;
  /// Available, and not.
  std::vector<Sprite> refreshBtnSprites;

  std::vector<Ref<DailyGoodsItem>> _items;
  /// One at a time: each new evaluation replaces the last one's timer, so that they do not pile
  /// up and fetch the shop again and again.
  Task<> _refreshTimer;
};

}  // namespace Lumaris
