/*
 * Shows the running season's title or its time left, and feeds the list of levels.
 * SetSeasonPassData sets the covers, the end notice and the list, while the DisplayRemainTime
 * routine, started by OnEnable, keeps txtSeason current. When the season's time runs out, that
 * routine asks the server, and the notice sent after the answer leads back to SetSeasonPassData.
 * Both paths find the season through RunningSeason, and the title takes its number from _seasonId,
 * which SetSeasonPassData writes.
 */
#include "game/lobby/seasonpass/UiSeasonPass.h"

#include "base/DateTime.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/EventRecords.h"
#include "game/data/statics/Statics.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/framework/util/DateTimeUtil.h"
#include "game/lobby/common/RemainTime.h"
#include "game/lobby/seasonpass/UiSeasonPassScrollView.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

bool IsPremium() { return ServerModel::Instance()->UserInit.Attr.SeasonPass.Enabled; }

// Null when no season pass event is enabled; of several, the first in the list counts.
std::shared_ptr<StaticEvents> RunningSeason() {
  const auto seasons =
      Statics::Instance()->GetEnableEventsByType(StaticEvents::EventType::SeasonPass, false);
  return seasons.empty() ? nullptr : seasons.front();
}

}  // namespace

void UiSeasonPass::BindFields(Fields& fields) {
  BIND(txtSeason, txtEventEnd, imgNotPaidCover, imgNotPaidCover2, imgEventEnd);
  BIND(seasonPassScrollView, btnInfo);
}

void UiSeasonPass::OnEnable() {
  Listen({EObserverKey::LobbySeasonPassSeasonUpdated});
  DisplayRemainTime();
}

void UiSeasonPass::Init() {
  SetSeasonPassData();
  SetButtonAction(btnInfo, [] {
    Analytics::LogEvent("popup_open_galaxy_pass_info_by_lobby");
    Attribution::SendEvent("popup_open_galaxy_pass_info", {{"from", "lobby"}});
    PopupManager::Instance()->ShowPopupSeasonPassInfo();
  });
}

void UiSeasonPass::SetSeasonPassData() {
  const auto season = RunningSeason();
  imgEventEnd->SetActive(!season);
  // Leaving here keeps the covers, the list and _seasonId as the last season set them.
  if (!season) return txtEventEnd->SetText(LocaleUtil::ToLocale("SEASON_PASS_EVENT_END"));

  _seasonId = season->SubType;
  // With premium, txtSeason belongs to the countdown in DisplayRemainTime; a title written here
  // would cover the time left until the next refresh.
  if (!IsPremium()) ShowSeasonTitle();
  imgNotPaidCover->SetActive(!IsPremium());
  imgNotPaidCover2->SetActive(!IsPremium());
  seasonPassScrollView->UpdateData(_seasonId);
}

void UiSeasonPass::ShowSeasonTitle() {
  txtSeason->SetText(Format("{0} {1}", LocaleUtil::ToLocale("LOBBY_HOME_PASS_SEASON"), _seasonId));
}

Routine UiSeasonPass::DisplayRemainTime() {
  const auto season = RunningSeason();
  if (!season) {
    txtSeason->SetText("");
    co_return;
  }
  const DateTime end = DateTimeUtil::ToDateTime(season->EndDate);
  while (TimeManager::Instance()->ServerTime() < end) {
    const TimeSpan left = end - TimeManager::Instance()->ServerTime();
    // Read anew on each round, so a purchase made meanwhile swaps the title for the time left at
    // the next refresh.
    if (IsPremium()) {
      txtSeason->SetText(RemainTime::Describe(left, "POPUP_SEASON_PASS_BUY_REMAIN_TIME"));
    } else {
      ShowSeasonTitle();
    }
    co_await WaitSeconds(RemainTime::RefreshSeconds(left));
  }
  co_await WaitSeconds(1);
  UpdateSeasonPass();
}

Task<> UiSeasonPass::UpdateSeasonPass() {
  co_await Server::Instance()->AttrSeasonPass(ServerModel::Instance()->Token());
  // Sent only once the answer is in; this view hears it too while it listens, and redraws.
  ObserverManager::Instance()->Notify(EObserverKey::LobbySeasonPassSeasonUpdated);
}

bool UiSeasonPass::IsScrolling() const { return seasonPassScrollView->IsScrolling(); }

Vec3 UiSeasonPass::GetCurrentExpPosition() const {
  return seasonPassScrollView->GetCurrentExpPosition();
}

}  // namespace Lumaris
