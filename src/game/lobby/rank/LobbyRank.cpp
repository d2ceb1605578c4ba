/*
 * Runs the ranking tab: two pages of which one shows at a time, a countdown to the server's
 * midnight, and a renewal of both lists when the server's day changes. Init fills the lists from
 * the data already held, while ResetData sends a request first and then lets both views read the
 * model again. UpdateView compares _listDay with the server's day, and ResetData moves it only on
 * success, so a failed request leaves the lists due.
 */
#include "game/lobby/rank/LobbyRank.h"

#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/ELobbyType.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/rank/LobbyRankScrollViews.h"
#include "game/popups/common/LoadingEffect.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

// The text shows no seconds, so one step a minute is enough.
constexpr double CountdownStepSeconds = 60;
constexpr float SpinnerSize = 80;

DateTime ServerTime() { return TimeManager::Instance()->ServerTime(); }

}  // namespace

void LobbyRank::BindFields(Fields& fields) {
  LobbyViewBase::BindFields(fields);
  BIND(txtRemainTimeToRefresh, btnTabPvp, btnTabCoop, imgBtnTapPvp, imgBtnTapCoop);
  BIND(rtPvpContainer, rtCoopContainer, pvpScrollView, coopScrollView);
}

void LobbyRank::Init() {
  RectOf(GetNode())->SetWidth(LobbyMain::Instance()->CanvasSize().x);
  SetButtonAction(btnTabPvp, [this] { ShowPage(true); });
  SetButtonAction(btnTabCoop, [this] { ShowPage(false); });
  pvpScrollView->Initialize();
  coopScrollView->Initialize();
  ShowPage(true);
  _listDay = ServerTime().Date();
  Initialized = true;
}

void LobbyRank::ShowPage(bool isPvp) {
  const Ref<SpriteManager> sprites = SpriteManager::Instance();
  imgBtnTapPvp->SetSprite(sprites->Get(isPvp ? "lobby_rank_pvp_tab_on" : "common_tab_off"));
  imgBtnTapCoop->SetSprite(sprites->Get(isPvp ? "common_tab_off" : "lobby_rank_co_op_tab_on"));
  rtPvpContainer->SetActive(isPvp);
  rtCoopContainer->SetActive(!isPvp);
}

bool LobbyRank::IsCurrentTab() const {
  return LobbyMain::Instance()->CurrentLobbyType() == ELobbyType::Rank;
}

void LobbyRank::UpdateView() {
  if (IsCurrentTab()) return;
  // Two countdowns must not write to the same text, so the old one ends first.
  _countdown.Stop();
  _countdown = DisplayRemainTimeRoutine();
  if (ServerTime().Date() != _listDay) ResetData();
}

bool LobbyRank::IsTabSlidingLocked() const {
  return pvpScrollView->IsScrolling() || coopScrollView->IsScrolling();
}

Routine LobbyRank::DisplayRemainTimeRoutine() {
  // It counts on into the next day, so that the text is never left at nought while the tab shows;
  // a day that ended elsewhere is caught by the next `UpdateView` through `_listDay`.
  while (true) {
    const DateTime day = ServerTime().Date();
    const TimeSpan left =
        std::max(TimeManager::GetServerMidnight() - ServerTime(), TimeSpan::Zero());
    txtRemainTimeToRefresh->SetText(Format(
        LocaleUtil::ToLocale("LOBBY_DECK_REMAIN_TIME_TO_REFRESH"), left.Hours(), left.Minutes()));
    // The extra second carries the last wait past midnight: with 30 seconds left it lasts 31, and
    // the day compared below has changed. With nothing left it still waits 1 second, so the loop
    // cannot spin.
    co_await WaitSeconds(std::min(CountdownStepSeconds, left.TotalSeconds() + 1));
    if (ServerTime().Date() != day && IsCurrentTab()) ResetData();
  }
}

Task<> LobbyRank::ResetData() {
  if (_isResetting) co_return;
  // Lowered on every way out, a failed request included, so that a later call can try again.
  const ScopedFlag resetting(_isResetting);
  const auto spinner = co_await LoadingEffect::DisplayAt(GetNode(), Vec2(0), SpinnerSize);
  const ResponseData response =
      co_await Server::Instance()->Ranking(ServerModel::Instance()->Token());
  // Hidden before the result is looked at, so that a failure does not leave it on the tab.
  LoadingEffect::Hide(spinner);
  if (!response.Success) co_return;
  pvpScrollView->UpdateData();
  coopScrollView->UpdateData();
  _listDay = ServerTime().Date();
}

}  // namespace Lumaris
