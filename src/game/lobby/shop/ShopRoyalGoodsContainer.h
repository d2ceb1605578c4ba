// The shop's class boxes, whose contents and prices follow the player's class.
#pragma once

#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class StaticClassBox;
class Text;
}  // namespace Velmora

namespace Lumaris {

class RoyalGoodsItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(std::shared_ptr<StaticClassBox> classBox);

 private:
  void OnBtnBuyClicked();

  Ref<Button> btnBuy;
  Ref<Image> imgBoxBg, imgBoxIcon;
  Ref<Text> txtGoodsName, txtDiaCount;

  std::shared_ptr<StaticClassBox> _targetClassBox;
};

class ShopRoyalGoodsContainer : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp();

 private:
  Ref<Text> txtTitle;
  /// By box type, from 1.
  std::vector<Ref<RoyalGoodsItem>> royalGoodsItems;
  Ref<Button> btnProbability;
};

}  // namespace Lumaris
