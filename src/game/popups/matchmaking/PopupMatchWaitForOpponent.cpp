#include "game/popups/matchmaking/PopupMatchWaitForOpponent.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "game/popups/matchmaking/MatchAnalytics.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"

namespace Lumaris {
namespace {

std::string TipKey(int number) { return Format("POPUP_MATCH_WAIT_GAME_TIP_{0}", number); }

}  // namespace

void PopupMatchWaitForOpponent::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtGameTip, btnCancel);
}

void PopupMatchWaitForOpponent::PreOpen() {
  // The engine never pauses in the background, so the search needs no request to stay awake.
  Match3Config::IsGameWithFriend = false;
  LogMatchStep("quick_match_looking");
  SetButtonAction(btnCancel, [this] { ClosePopupByBackButton(nullptr, true); });

  Match3Config::AiPlay = false;
  GameConfig::LocalTest = false;
  Server::Instance()->Relay->JoinMatch("");

  _totalGameTipCount = GetGameTipTotalCount();
  DisplayGameTip();
  EnableButtonsWhenConnectedToServer();
}

// A member task: the wait ends with the popup, which every cancel destroys. A connect that has
// given up, or a link that went as soon as it came, ends it too: the search has stopped then, and
// the player must not be left with a screen that nothing closes.
Task<> PopupMatchWaitForOpponent::EnableButtonsWhenConnectedToServer() {
  btnCancel->SetInteractable(false);
  co_await WaitFor([] {
    const Ref<RelayServer> relay = Server::Instance()->Relay;
    return relay->IsConnected() || !relay->IsTryingConnectingToServer();
  });
  btnCancel->SetInteractable(true);
}

int PopupMatchWaitForOpponent::GetGameTipTotalCount() {
  int count = 0;
  while (LocaleUtil::HasKey(TipKey(count))) ++count;
  return count;
}

void PopupMatchWaitForOpponent::DisplayGameTip() {
  txtGameTip->SetKey(TipKey(RandomUtil::GetInt(0, _totalGameTipCount)));
}

void PopupMatchWaitForOpponent::ClosePopupByBackButton(PopupCallback onClosed, bool destroy) {
  const Ref<RelayServer> relay = Server::Instance()->Relay;
  if (relay->IsReadyForGame() || IsClosing()) return;
  relay->LeaveRoom(true);
  ClosePopup(std::move(onClosed), destroy);
  PopupManager::Instance()->ShowPopupMatchReady(true);
}

}  // namespace Lumaris
