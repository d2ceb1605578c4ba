// The season pass and the co-op pass, with the time left in the season.
#pragma once

#include "game/lobby/common/BusListener.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

class OwnedLook;
class ShopCountdown;

class ShopPremiumGoodsContainer : public UiItem, public BusListener {
 public:
  void BindFields(Fields& fields) override;
  void SetUp();
  void OnReceive(EObserverKey key, Hashtable& param) override;

 private:
  void OnEnable() override;
  void OnDisable() override { StopListening(); }

  void SetUpSeasonPassItem();
  void SetUpPremiumCoOpItem();
  void OnBtnBuySeasonPassClicked();

  Ref<Text> txtTitle;
  Ref<ShopCountdown> txtRemainTime;
  Ref<Text> txtSeasonPassTitle, txtSeasonPassPrice, txtPremiumCoOpTitle, txtPremiumCoOpPrice;
  Ref<Button> btnBuySeasonPass;
  /// Only shown: it costs real money.
  Ref<Button> btnBuyPremiumCoOp;
  Ref<OwnedLook> seasonPass, coOpPass;
};

}  // namespace Lumaris
