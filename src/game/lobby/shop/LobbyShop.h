// The shop tab: one list of seven sections, which the rest of the game can scroll to.
#pragma once

#include "game/lobby/LobbyViewBase.h"

namespace Velmora {
class ScrollRectEx;
}  // namespace Velmora

namespace Lumaris {

class ShopCancellationContainer;
class ShopDailyGoodsContainer;
class ShopDiaGoodsContainer;
class ShopGoldGoodsContainer;
class ShopLimitedGoodsContainer;
class ShopPremiumGoodsContainer;
class ShopRoyalGoodsContainer;

class LobbyShop : public LobbyViewBase {
 public:
  /// The sections, from the top.
  enum class Goods { Premium, Limited, Daily, Royal, Dia, Gold, Cancellation };
  /// For `ScrollTo`: the distance chooses the time.
  static constexpr float TimeByDistance = -1;

  void BindFields(Fields& fields) override;
  void Init() override;
  void UpdateView() override;
  bool IsTabSlidingLocked() const override;

  /// Brings that section to the top, as far as the list reaches.
  void ScrollTo(Goods target, float seconds);

 private:
  /// Once the player has both passes, their section moves down out of the way.
  void UpdateGoodsSiblingOrder();

  Ref<ScrollRectEx> scrollRect;
  Ref<ShopPremiumGoodsContainer> premiumGoodsContainer;
  Ref<ShopLimitedGoodsContainer> limitedGoodsContainer;
  Ref<ShopDailyGoodsContainer> dailyGoodsContainer;
  Ref<ShopRoyalGoodsContainer> royalGoodsContainer;
  Ref<ShopDiaGoodsContainer> diaGoodsContainer;
  Ref<ShopGoldGoodsContainer> goldGoodsContainer;
  Ref<ShopCancellationContainer> cancellationContainer;

  /// In the order of `Goods`.
  std::vector<Ref<Component>> _containers;
};

}  // namespace Lumaris
