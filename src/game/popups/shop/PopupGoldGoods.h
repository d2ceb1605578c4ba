// Asks whether to buy a gold pack, and answers under "purchase". Its opener does the buying.
#pragma once

#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

/// A row of the purchase sheet.
struct GoldPack {
  /// Logs an id that the sheet lacks.
  static std::optional<GoldPack> Find(int goodsId);

  /// In diamonds.
  int Price;
  int Gold;
};

class PopupGoldGoods : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/Shop/PopupGoldGoods"};

  void BindFields(Fields& fields) override;
  void SetUp(int goodsId);

 private:
  void OnBtnBuyClicked();

  Ref<Text> txtTitle, txtContents, txtGoldCount, txtPrice;
  Ref<Button> btnBuy, btnCancel, btnClose;

  int _price = 0;
};

}  // namespace Lumaris
