// The list that ends the reward popup. From it a box of the shop can be opened once again.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/popups/rewards/RewardData.h"
#include "game/skills/EBlockSkillType.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupRewardResultViewItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(EBlockSkillType type, int count);
  void SetUpGold(int count) { SetUpCurrency("lobby_shop_gold_2", "COMMON_TEXT_GOLD", count); }
  void SetUpDia(int count) { SetUpCurrency("lobby_shop_diamond_4", "COMMON_TEXT_DIA", count); }

 private:
  void SetUpCurrency(const std::string& spriteName, std::string_view nameKey, int count);

  Ref<Image> imgClassBg, imgSkillType;
  Ref<Text> txtSkillCount, txtSkillName;
};

class PopupRewardResultView : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(BoxRewardType boxRewardType, std::vector<RewardData> rewards, bool repurchasable,
             Action closeCallback);
  void Display(std::string purchaseId);

  void OnBtnOkClicked();
  void OnBtnOpenAgainClicked();

  /// Whether this view has flown the box's currencies already: after that, what is pending is
  /// a later purchase's, opened again from here, and its own result lists and flies it.
  bool HasFlownCurrencies() const { return _hasFlown; }

 private:
  void SetUpOpenAgain(bool repurchasable);
  void FlyCurrencies();

  Template itemTarget;
  Ref<Node> objItemContainer, objDiaItem, objGoldItem;
  Ref<Button> btnOk, btnOpenAgain;
  Ref<Image> imgDiaIcon, imgGoldIcon;
  Ref<Text> txtDiaCount, txtGoldCount, txtOpenAgainOldPrice, txtOpenAgainNewPrice;

  BoxRewardType _boxRewardType = BoxRewardType::None;
  std::vector<Ref<PopupRewardResultViewItem>> _items;
  /// In diamonds.
  int _newPrice = 0;
  std::string _purchaseId;
  Action _closeCallback;
  bool _hasFlown = false;
};

}  // namespace Lumaris
