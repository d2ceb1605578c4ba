// Leaving a match for the background or for good, and coming back to it.
#include <utility>

#include "base/Enum.h"
#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Wait.h"
#include "game/app/DroppedMatch.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/app/MatchClaim.h"
#include "game/app/UserTokenManager.h"
#include "game/events/UserDataManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/ELobbyType.h"
#include "game/lobby/LobbyMain.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/flow/FlowSystem.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/ServerCheck.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {
namespace {

using Step = LoadingView::ELoadingStep;

constexpr double RejoinSettleSeconds = 0.1;
constexpr double LocalReturnStepSeconds = 0.5;
// Percentages for the int overload of UpdateStep, used where no named step fits. After a teardown
// the gauge runs 0, 10 (match disposed), 50, 60.
constexpr int GaugeWaitingForNetwork = 50;
constexpr int GaugeRejoiningRoom = 60;

// The notice has to come first, as it goes out through the room that the second call gives up.
void AnnounceAndLeaveRoom() {
  RelayWrapper::SendServerCheckEvent({RaiseServerCheckEventId::NetworkAppClosed,
                                      ServerCheck::UserIdOf(Match3Config::LocalUserGroupId)});
  Server::Instance()->Relay->LeaveRoom(true);
}

Task<DroppedMatch> ClaimAsDisconnected(std::string matchId) {
  const ResponseData response =
      co_await Server::Instance()->MatchClaimDc(ServerModel::Instance()->Token(), matchId);
  // Noted before the success check, so that a failed claim has its record looked for as well,
  // unless the history already holds the match.
  NoteClaimed(matchId);
  if (!response.Success) {
    Log::Error("[GamaManager] Rejoin fail - error msg : {0}, code : {1}", response.Message,
               response.ErrorCode);
  }
  co_return DroppedMatch::From(response, matchId);
}

}  // namespace

void GameManager::OnApplicationStatusChanged(bool focused) {
  focused ? OnForeground() : OnBackground();
}

void GameManager::OnBackground() {
  if (!Match3::Initialized || Status != EStatus::InGamePlaying) return;
  _focusedOutWhileInGame = true;
  if (Match3Config::IsSingleChallengeMode()) return;
  if (!Match3Config::IsSingleSupportTower()) {
    RelayNotices::LogStatus(Format("[GameManager] OnApplicationStatusChanged(Leave) aiPlay : {0}",
                                   Match3Config::AiPlay));
  }
  if (!GameConfig::LocalTest) AnnounceAndLeaveRoom();
  // A local test is only paused and covered; any other match is taken down. Nobody awaits the task
  // here, but RunRejoin waits for _disposal before it goes on.
  ReadyForReset(!GameConfig::LocalTest);
}

void GameManager::OnForeground() {
  // Before the login there is neither a server clock nor a token.
  if (!ServerModel::Instance()->Initialized) return;
  TimeManager::Instance()->UpdateData();
  if (UserTokenManager::Instance()->HasTokenExpired()) return ResetApp();
  // The exchange stands first so that the flag is cleared in challenge mode too, where
  // OnBackground has set it before returning. Left standing, it would set off a return at some
  // later focus.
  if (!std::exchange(_focusedOutWhileInGame, false) || Match3Config::IsSingleChallengeMode())
    return;
  if (Match3Config::IsSingleSupportTower()) {
    RejoinOnAiPlay(false);
    return;
  }

  const std::string& roomName = Server::Instance()->Relay->CurrentRoomName();
  RelayNotices::LogStatus(
      Format("[GameManager] OnApplicationStatusChanged(Join) => aiPlay : {0}, room : {1}",
             Match3Config::AiPlay, roomName));
  RelayNotices::Notify("NETWORK_STATUS_WARNING_LEAVE");
  // A match against the computer runs on, and may even be over and its flags cleared by now.
  const bool leftRoom = !GameConfig::LocalTest && IsPlaying();
  // True for hasBeenReady, because OnBackground has already begun the teardown.
  leftRoom ? Rejoin(roomName, true) : RejoinOnAiPlay(true);
}

void GameManager::OnQuit() {
  if (!GameConfig::LocalTest && RelayNetwork::InRoom()) AnnounceAndLeaveRoom();
}

Task<> GameManager::ReadyForReset(bool disposeMatch) {
  if (!disposeMatch) {
    HoldLocalMatch();
    return ShowRejoinScreen();
  }
  // One teardown at a time: a second request during it gets the same task, so the match is not
  // disposed of twice.
  if (!_disposal.IsRunning()) _disposal = TakeMatchDown();
  return _disposal;
}

void GameManager::HoldLocalMatch() {
  // A networked match held for a rejoin is paused already, and the peer's word resumes it.
  if (!GameConfig::LocalTest || Status != EStatus::InGamePlaying) return;
  PauseGame(false);
  // Tells RejoinOnAiPlay that the pause was made here and is its to lift.
  _isHeldUnderLoading = true;
}

Task<> GameManager::ShowRejoinScreen() {
  co_await LoadingView::Instance()->Show();
  LoadingView::Instance()->UpdateStep(Step::ReadyForRejoin);
}

// The order matters: a build under way finishes first, the loading view then covers the screen,
// and the popups are closed before the systems and the match beneath them go.
Task<> GameManager::TakeMatchDown() {
  if (_isBuilding) co_await WaitFor([this] { return !_isBuilding; });
  _start.Stop();
  co_await ShowRejoinScreen();
  PopupManager::Instance()->CloseAllPopup();
  co_await PopupManager::Instance()->AwaitAllPopupClosed();
  StopMatchSystems();
  co_await DisposeMatch3();
  LoadingView::Instance()->UpdateStep(Step::DisposeMatch3);
}

// While a rejoin runs, further callers share its task and their own arguments are dropped. The
// room name is held by value, since it must last across the waits.
Task<> GameManager::Rejoin(std::string roomName, bool hasBeenReady, bool isTakenOut) {
  if (!_rejoin.IsRunning()) _rejoin = RunRejoin(std::move(roomName), hasBeenReady, isTakenOut);
  return _rejoin;
}

// Tries the room again and, failing that, claims the match as disconnected and opens the lobby.
// With isTakenOut the room is not tried at all.
Task<> GameManager::RunRejoin(std::string roomName, bool hasBeenReady, bool isTakenOut) {
  if (!hasBeenReady) ReadyForReset(true);
  co_await WaitFor([this] { return !_disposal.IsRunning(); });
  co_await ReleaseUnusedResources();
  co_await WaitSeconds(RejoinSettleSeconds);

  if (!isTakenOut) {
    LoadingView::Instance()->UpdateStep(GaugeWaitingForNetwork);
    co_await NetworkHelper::WaitForInternetAvailable(true, false);
    LoadingView::Instance()->UpdateStep(GaugeRejoiningRoom);
    // Success ends the work here with the loading view still up; RejoinInGame hides it after the
    // rebuild.
    if (co_await Server::Instance()->Relay->TryRejoin(roomName)) co_return;
  }

  // A match held for the rejoin goes now.
  if (Match3::Initialized) co_await ReadyForReset(true);

  // Without a room name there is no match to claim, and nothing is told about one further down.
  const DroppedMatch settled =
      roomName.empty() ? DroppedMatch{} : co_await ClaimAsDisconnected(roomName);
  settled.NoteAsTheLastVersus();
  LobbyMain::Instance()->ShowLobby(ELobbyType::Home);
  SoundManager::Instance()->LoadLobbySounds();
  LobbyMain::Instance()->OnLobbyPostEnable();
  // The lobby gets a frame beneath the loading view before that is hidden.
  co_await NextFrame();
  LoadingView::Instance()->Hide();
  // Not awaited, so EnterLobby follows at once. The lambda holds its own copy of the result, as
  // this frame may be gone before the telling ends.
  if (!roomName.empty()) Spawn(Owner::Run(), [settled] { return DroppedMatch::Tell(settled); });
  EnterLobby();
}

Task<> GameManager::RejoinInGame(std::shared_ptr<Match3RejoinData> snapshot) {
  // TakeMatchDown waits while this is set; the scope clears it on a throw as well.
  const ScopedFlag building(_isBuilding);
  // While this is false, OnBackground ignores the match being rebuilt.
  Match3::Initialized = false;
  const int type = RelayHelper::GetRoomProperty(RelayHelper::CustomProperty::GameType, -1);
  // Checked before the config, the snapshot or the lobby is touched, so a throw leaves those as
  // they were, and the cast below sees only these two types.
  if (type != ToInt(EGameType::Pvp) && type != ToInt(EGameType::CoOp)) {
    throw std::runtime_error(Format("The room has the game type {0}", type));
  }
  Match3Config::SetGameType(static_cast<EGameType>(type));
  Match3::RejoinData = std::move(snapshot);
  LobbyMain::Instance()->HideLobby();

  co_await InitInGame(true);
  LoadingView::Instance()->Hide();
  // The match may have ended during the build; the view is down by then, and there is no flow left
  // to rejoin or pause.
  if (HasEnded()) co_return;
  FlowSystem::Instance()->Rejoin();
  PauseGame(false);
}

Task<> GameManager::RejoinOnAiPlay(bool checkNetwork) {
  if (checkNetwork) co_await NetworkHelper::WaitForInternetAvailable(true, false);
  // No room is rejoined here: the steps only move the gauge to 20 and then 30, half a second each,
  // so the view stays about one second more.
  for (const Step step : {Step::RejoinRoomSuccess, Step::ReceiveCurrentRoomStatus}) {
    LoadingView::Instance()->UpdateStep(step);
    co_await WaitSeconds(LocalReturnStepSeconds);
  }
  LoadingView::Instance()->Hide();
  if (std::exchange(_isHeldUnderLoading, false)) ResumeGame(false);
}

}  // namespace Lumaris
