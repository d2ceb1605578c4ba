// Sells one co-op ticket for diamonds.
#pragma once

#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupBuyCoOpTicket : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/PopupBuyCoOpTicket/PopupBuyCoOpTicket"};
  // Shown on the popup and compared with the player's diamonds; the purchase request doesn't carry
  // it.
  static constexpr int TicketPrice = 30;

  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  Task<> OnBtnBuyClicked();
  // `key` is a locale key, not the finished text.
  void CloseWithNotice(std::string_view key);

  Ref<Text> txtDiaCount;
  Ref<Button> btnBuy, btnClose;
};

}  // namespace Lumaris
