// One slot of the daily shop. It turns grey once bought.
#pragma once

#include "engine/tasks/Task.h"
#include "game/data/rewards/RewardParser.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class DailyGoodsItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  /// Slots count from 1.
  void SetData(int slotId);

 private:
  void ShowReward();
  void UpdateItemUi();
  bool IsForSale() const;
  void OnBtnBuyClicked();
  Task<> DisplayPopup();
  Task<> ClaimItem();
  Task<> DisplayReward(RewardParser::Reward reward);
  void UpdateLocalPushStatus();

  Ref<Image> imgBg, imgTowerBg, imgTowerItemBg, imgReward, imgPurchaseType, imgCheck;
  Ref<Text> txtGoodsName, txtRewardCount, txtPrice;
  Ref<Button> btnBuy;

  RewardParser::Reward _priceInfo{RewardParser::RewardType::not_defined, 0, 0};
  RewardParser::Reward _rewardInfo = _priceInfo;
  int _slotId = 0;
  bool _isClaiming = false;
};

}  // namespace Lumaris
