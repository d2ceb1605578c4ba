// The day's special offer, renewed at the player's midnight.
#pragma once

#include "engine/tasks/Task.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class LayoutElement;
class StaticPayment;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LimitedGoodsItem;
class ShopCountdown;

class ShopLimitedGoodsContainer : public UiItem {
 public:
  /// With one offer.
  static constexpr float ContainerHeight = 600;

  void BindFields(Fields& fields) override;
  void SetUp();
  /// Whether this version is under the store's review, which must see every offer.
  bool CheckIosAppReview() const;

 private:
  Task<> SetUpSpecialOfferItem();
  Task<> DisplayAllSpecialOfferItems();
  /// Below those that are there. False when its template fails.
  Task<bool> AddOffer(std::shared_ptr<StaticPayment> payment);
  void StartCountdown();
  Task<> ResetGoods();

  Ref<Text> txtMainTitle;
  Ref<ShopCountdown> txtRemainTimeToRefresh;
  Ref<LayoutElement> layoutElement;
  /// Product ids of the payment sheet.
  std::vector<std::string> reviewOffers;

  std::vector<Ref<LimitedGoodsItem>> _items;
};

}  // namespace Lumaris
