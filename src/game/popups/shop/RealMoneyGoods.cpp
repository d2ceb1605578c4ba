/*
 * Logs the product and shows an alert with one button, without a request to a store or server;
 * `product` appears in the log but not in the alert.
 */
#include "game/popups/shop/RealMoneyGoods.h"

#include "base/Log.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"

namespace Lumaris::RealMoneyGoods {

void SayUnavailable(std::string_view product) {
  Log::Info("[RealMoneyGoods] {0} costs real money, which nothing here takes", product);
  PopupManager::Instance()->ShowAlertOneButton(
      LocaleUtil::ToLocale("STAND_IN_STORE_TITLE"),
      LocaleUtil::ToLocale("STAND_IN_PURCHASE_UNAVAILABLE"));
}

}  // namespace Lumaris::RealMoneyGoods
