/*
 * Shows the cancellation notice and wires its button when the country code is "kr" in either
 * letter case. For other codes SetUp hides the background and returns before setting the text or
 * the button.
 */
#include "game/lobby/shop/ShopCancellationContainer.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/popups/PopupManager.h"

namespace Lumaris {

void ShopCancellationContainer::BindFields(Fields& fields) {
  BIND(imgBg, txtCancellation, btnCancellation);
}

void ShopCancellationContainer::SetUp() {
  const bool isKorea = ToLower(VelmoraUtils::CountryCode) == "kr";
  imgBg->SetActive(isKorea);
  if (!isKorea) return;
  txtCancellation->SetKey("PURCHASE_CANCELLATION_INFO");
  SetButtonAction(
      btnCancellation, [] { PopupManager::Instance()->ShowPopupCancellation(); },
      ButtonType::Select);
}

}  // namespace Lumaris
