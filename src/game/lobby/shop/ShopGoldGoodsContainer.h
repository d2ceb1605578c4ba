// The shop's gold packs, bought with diamonds.
#pragma once

#include "engine/tasks/Task.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class GoldGoodsItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  /// The id of a purchase row, from 1.
  void SetData(int goodsId);

 private:
  Task<> OnBtnBuyClicked();
  Task<> BuyItem();

  Ref<Image> imgGolds;
  Ref<Text> txtRewardCount, txtPrice;
  Ref<Button> btnBuy;

  int _goodsId = 0;
  int _goldCount = 0;
};

class ShopGoldGoodsContainer : public Component {
 public:
  static constexpr int TotalGoodsCount = 3;

  void BindFields(Fields& fields) override;
  void SetUp();

 private:
  Task<> CreateGoldGoodsItems();

  Ref<Text> txtTitle;
  Ref<Node> objGoods;
};

}  // namespace Lumaris
