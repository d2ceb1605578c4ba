// The shop's diamond packs. They cost real money, and are only displayed: a press says so.
#pragma once

#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class StaticPayment;
class Text;
}  // namespace Velmora

namespace Lumaris {

class DiaGoodsItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(int index, const StaticPayment& payment);

 private:
  Ref<Text> txtDiaCount, txtPrice;
  Ref<Image> imgReward;
};

class ShopDiaGoodsContainer : public Component {
 public:
  static constexpr int DiaGoodsItemCount = 6;

  void BindFields(Fields& fields) override;
  void SetUp();

 private:
  Ref<Text> txtTitle;
  std::vector<Ref<DiaGoodsItem>> diaGoodsItems;
};

}  // namespace Lumaris
