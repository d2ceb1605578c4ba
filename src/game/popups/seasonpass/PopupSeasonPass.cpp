/*
 * Shows an enabled season pass with its price and a countdown to its end. SetUp picks the season,
 * fills the texts and lets ShowPrice decide what the buy button offers. OnPostActive then starts
 * the countdown, which relies on _targetEvent being set, and when the season is over it runs SetUp
 * again to look for another one.
 */
#include "game/popups/seasonpass/PopupSeasonPass.h"

#include "base/DateTime.h"
#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/framework/util/DateTimeUtil.h"
#include "game/lobby/common/RemainTime.h"
#include "game/popups/PopupManager.h"
#include "game/popups/shop/RealMoneyGoods.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {

void PopupSeasonPass::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtContents, txtRewardInfo, txtRemainTime, txtBtnBuy, txtCancellation);
  BIND(btnBuy, btnSprites, btnCancellation, btnInfo, btnClose);
}

void PopupSeasonPass::SetUp() {
  SetCloseButton(btnClose);
  SetButtonAction(btnInfo, [] { OnBtnInfoClicked(); });
  SetButtonAction(btnCancellation, [] { OnBtnCancellationClicked(); });

  const auto seasons =
      Statics::Instance()->GetEnableEventsByType(StaticEvents::EventType::SeasonPass, false);
  if (seasons.empty()) {
    Log::Error("targets == 0");
    return ShowEnded();
  }
  if (seasons.size() > 1) Log::Warning("targets > 0, take first one");
  _targetEvent = seasons.front();

  txtContents->SetText(
      Format(LocaleUtil::ToLocale("POPUP_SEASON_PASS_BUY_CONTENTS"), _targetEvent->SubType));
  txtRewardInfo->SetText(LocaleUtil::ToLocale("POPUP_SEASON_PASS_BUY_REWARDS"));
  // Korea alone gets the cancellation notice, whatever the letter case of the code; elsewhere the
  // text is emptied.
  const bool isKorea = EqualsIgnoreCase(VelmoraUtils::CountryCode, "kr");
  txtCancellation->SetText(isKorea ? LocaleUtil::ToLocale("PURCHASE_CANCELLATION_INFO") : "");
  ShowPrice();
}

void PopupSeasonPass::ShowPrice() {
  const auto payments =
      Statics::Instance()->GetPaymentByType(StaticPayment::PaymentType::SeasonPass);
  if (payments.empty()) {
    Log::Error("seasonPassPayment is null");
    return ShowEnded();
  }
  const Models::SeasonPass& pass = ServerModel::Instance()->UserInit.Attr.SeasonPass;
  // An enabled pass counts only for its own season: with a pass for season 3 while season 4 is on,
  // the button shows the price and not the purchased label.
  const bool isOwned = pass.Enabled && pass.Season == _targetEvent->SubType;
  btnBuy->GetImage()->SetSprite(btnSprites.at(isOwned ? 1 : 0));
  txtBtnBuy->SetText(isOwned ? LocaleUtil::ToLocale("POPUP_BTN_PURCHASED")
                             : StaticsExtensions::GetPriceString(*payments.front()));
  // SetUp can run more than once on this popup, so a buy action from an earlier run has to be
  // taken off.
  if (isOwned) return RemoveButtonAction(btnBuy);
  // The name is copied into the action, which can be called after payments has gone.
  SetButtonAction(btnBuy, [product = payments.front()->ProductName] {
    RealMoneyGoods::SayUnavailable(product);
  });
}

void PopupSeasonPass::ShowEnded() { txtRemainTime->SetText(LocaleUtil::ToLocale("END_OF_EVENT")); }

void PopupSeasonPass::OnPostActive() {
  // With no season found there is no end date to count to, and the ended text stays.
  if (_targetEvent) DisplayRemainTime();
}

Routine PopupSeasonPass::DisplayRemainTime() {
  // The end date is fixed for this countdown; the time left is worked out anew after each wait,
  // whose length depends on it.
  const DateTime end = DateTimeUtil::ToDateTime(_targetEvent->EndDate);
  while (TimeManager::Instance()->ServerTime() < end) {
    const TimeSpan left = end - TimeManager::Instance()->ServerTime();
    txtRemainTime->SetText(RemainTime::Describe(left, "POPUP_SEASON_PASS_BUY_REMAIN_TIME"));
    co_await WaitSeconds(RemainTime::RefreshSeconds(left));
  }
  co_await WaitSeconds(1);
  txtRemainTime->SetText("");
  SetUp();
}

void PopupSeasonPass::OnBtnInfoClicked() {
  Analytics::LogEvent("popup_open_galaxy_pass_info_by_purchase");
  Attribution::SendEvent("popup_open_galaxy_pass_info", {{"from", "purchase"}});
  PopupManager::Instance()->ShowPopupSeasonPassInfo();
}

void PopupSeasonPass::OnBtnCancellationClicked() {
  PopupManager::Instance()->ShowPopupCancellation();
}

}  // namespace Lumaris
