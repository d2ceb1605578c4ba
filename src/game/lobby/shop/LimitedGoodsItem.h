// One special offer: two goods out of gold, diamonds and a box, at a reduced price.
#pragma once

#include "game/data/rewards/RewardTypes.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class RewardInfos;
class StaticPayment;
class Text;
}  // namespace Velmora

namespace Lumaris {

class OwnedLook;

class LimitedGoodsItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetData(const StaticPayment& payment);
  void UpdateGoodsColor();

 private:
  void FindBox(const RewardInfos& rewards);
  void ShowBox();
  void ShowCurrencies(int gold, int diamonds);
  void ShowRewardInfo();

  Ref<OwnedLook> look;
  Ref<Text> txtTitle, txtDiscountRate, txtOldPrice, txtPrice;
  Ref<Text> txtLeftNormalItemCount, txtRightNormalItemCount;
  Ref<Image> imgGoodsBg, imgBox, imgLeftNormalItem, imgRightNormalItemBg;
  Ref<Button> btnRewardInfo;
  /// Around the price, which costs real money.
  Ref<Button> btnBuy;

  BoxRewardType _boxType = BoxRewardType::None;
  bool _isClassBox = false;
};

}  // namespace Lumaris
