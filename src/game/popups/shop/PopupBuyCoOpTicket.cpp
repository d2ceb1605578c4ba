/*
 * Checks the player's diamonds on the client, then asks the server for the ticket, so a press can
 * end in three ways. Too few diamonds closes the popup and leads to the diamonds in the shop, a
 * success closes it and updates the lobby home, and a refusal by the server leaves it open.
 */
#include "game/popups/shop/PopupBuyCoOpTicket.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/lobby/shell/TabSlider.h"
#include "game/lobby/shop/LobbyShop.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr float NoticeSeconds = 2;

}  // namespace

void PopupBuyCoOpTicket::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtDiaCount, btnBuy, btnClose);
}

void PopupBuyCoOpTicket::PreOpen() {
  txtDiaCount->SetText(std::to_string(TicketPrice));
  SetButtonAction(btnBuy, [this] { OnBtnBuyClicked(); });
  SetCloseButton(btnClose);
}

Task<> PopupBuyCoOpTicket::OnBtnBuyClicked() {
  // Drops a press that comes while the popup closes, which would otherwise send another purchase.
  if (IsClosing()) co_return;
  const Ref<ServerModel> model = ServerModel::Instance();
  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  // With 29 diamonds the player is sent to the shop; exactly 30 is enough.
  if (model->UserInit.Attr.Currency.TotalDia() < TicketPrice) {
    CloseWithNotice("NOT_ENOUGH_DIA");
    lobby->LobbyShop()->ScrollTo(LobbyShop::Goods::Dia, 0);
    lobby->TabSlider()->MoveTab(ELobbyType::Shop);
    co_return;
  }

  const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
      Server::Instance()->PurchaseCoopTicket(model->Token()));
  if (!response.Success) co_return;
  CloseWithNotice("POPUP_BTN_PURCHASED");
  lobby->LobbyHome()->UpdateView();
}

void PopupBuyCoOpTicket::CloseWithNotice(std::string_view key) {
  PopupManager::Instance()->ShowNotification(LocaleUtil::ToLocale(key), NoticeSeconds);
  ClosePopup();
}

}  // namespace Lumaris
