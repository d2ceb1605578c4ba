// Asks whether to buy a daily good, and answers under "purchase". Its opener does the buying.
#pragma once

#include "game/data/rewards/RewardParser.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupDailyGoods : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/Shop/PopupDailyGoods"};

  void BindFields(Fields& fields) override;
  void SetUp(int slotId, RewardParser::Reward price, RewardParser::Reward reward);
  int SlotId() const { return _slotId; }

 private:
  Ref<Text> txtTitle, txtRewardCount, txtPrice;
  Ref<Image> imgRewardClass, imgReward, imgPurchaseType;
  Ref<Button> btnBuy, btnClose, btnInfo;

  int _slotId = 0;
};

}  // namespace Lumaris
