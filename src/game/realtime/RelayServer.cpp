// The connection, and the way from a room that has just filled to the start of its match.
#include "game/realtime/RelayServer.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/app/UserTokenManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/RelayMatch3Starter.h"
#include "game/match/ai/AISystem.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayWrapper.h"
#include "game/server/ServerModel.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"
#include "protocol/MatchRules.h"
#include "protocol/RoomMessages.h"

namespace Lumaris {
namespace {

using EHold = OpponentHolds::EHold;
using RelayNetwork::Client;
using namespace RelayNotices;

constexpr int DisconnectSettleMs = 200;
constexpr double ConnectTimeoutSeconds = 10;
constexpr double ConnectTimeoutGrowthSeconds = 2;
/// How long the game server's refusal of a join is given to arrive.
constexpr int JoinVerdictMs = 300;
/// The longest that the rules hold a match for the other player: the wait for a returning
/// player's confirmation.
constexpr double LongestOpponentPauseSeconds = 5;
static_assert(LongestOpponentPauseSeconds * 1000 == MatchRules::LongestHoldMs);
/// How long the other must have said nothing before its going for that going to be its link
/// breaking. The service lets a link go once it has shown no sign for a time-out, and an honest
/// game in play speaks every second (its board's points; the master's announcement twice as
/// often), where one that leaves, for the background or the give-up, speaks as it goes. A game
/// that stood still for a few seconds has been let go so, and comes back: it had not left the
/// match, and was told as having left it.
constexpr double BrokenLinkSilenceSeconds = RoomLinkTimeoutMs / 2000.0;
/// How long the other must have said nothing in play for the player to be told that it is away,
/// its link still held: the link's time-out, by which the service would let its link go if the
/// network library looked then.
constexpr double OpponentAwaySilenceSeconds = RoomLinkTimeoutMs / 1000.0;
/// This side's own link has brought nothing from the service for this long: what the other said
/// may be on its way, so its silence tells nothing of it.
constexpr double OwnLinkSilenceSeconds = BrokenLinkSilenceSeconds;

bool IsPaused() { return GameManager::Instance()->Status == GameManager::EStatus::InGamePause; }

/// The master's word that a goal has no hearts left, which ends the match on both screens.
bool HasAGoalFallenInTheRoom() {
  namespace Key = RelayHelper::CustomProperty;
  return std::ranges::any_of(
      std::array{Key::RemainHeartLowerActor, Key::RemainHeartHigherActor}, [](const char* key) {
        return RelayHelper::HasRoomProperty(key) &&
               RelayHelper::GetRoomPropertyOr(key, 1, {0, Match3Config::TotalGoalHp}) == 0;
      });
}

}  // namespace

void RelayServer::OnEnable() {
  Client().AddListener(this);
  Match3Events.Initialize();
  SyncEvents.Initialize();
  // Polled for this object, so that whatever the callbacks start ends with it.
  _polling = Engine::Current().Polling.Subscribe(this, [this] {
    Client().Poll(Time::Now(EClock::Unscaled));
    WatchOpponentsSilence();
  });
  _networkStatus = NetworkHelper::OnOnlineStatusChange.Subscribe(
      this, [this](bool isConnected) { OnNetworkStatusChanged(isConnected); });
}

void RelayServer::OnDisable() {
  Client().RemoveListener(this);
  Match3Events.Dispose();
  SyncEvents.Dispose();
  _polling.Dispose();
  _networkStatus.Dispose();
  // The client outlives an app reset, but the account that it speaks for may not.
  Client().Disconnect();
}

Task<bool> RelayServer::Connect(bool reconnect) {
  if (_isTryingConnectingToServer) co_return false;
  const bool wasOnline = !Client().IsOffline();
  if (wasOnline) LeaveRoom(true);

  // Before the settle wait, so that a second connect meanwhile is refused.
  _isTryingConnectingToServer = true;
  _isTryingReconnect = reconnect;
  _isConnected = false;
  _isReadyForGame = false;
  _readyForReceiveCurrentStatusOnRejoin = false;
  _joinTryCount = 1;
  if (wasOnline && co_await DelayUnlessLeft(DisconnectSettleMs)) co_return false;

  const auto model = ServerModel::Instance();
  Client().Identity = {.GameVersion = VmGameConfig::RelayGameVersion(),
                       .UserId = model->UserInit.UserId,
                       .Token = model->Token(),
                       .NickName = model->UserInit.Account.Profile.Nickname,
                       .Properties = LocalPlayerInfo.GetProperties()};
  Client().Connect();

  const double timeout =
      ConnectTimeoutSeconds + ConnectTimeoutGrowthSeconds * _retryCountByBadNetwork;
  if (co_await WaitUnlessLeft([this] { return _isConnected; }, timeout)) co_return false;
  if (_isConnected) co_return true;

  LogStatus(
      Format("[RelayServer] Connect (rejoin : {0}) => cancel to connect. relay network state : {1}",
             reconnect, Client().State()));
  Notify("NETWORK_ERROR_BAD_STATUS");
  _isTryingConnectingToServer = false;
  ++_retryCountByBadNetwork;
  co_return false;
}

void RelayServer::LeaveRoom(bool disconnectToServer) {
  EndPendingSteps();
  _opponentLeave = false;
  _isOpponentPresumedAway = false;
  _isOpponentSilent = false;
  if (disconnectToServer || !Client().LeaveRoom()) Client().Disconnect();
}

void RelayServer::OnOpponentMatch3LoadCompleteByAiSystem() {
  const auto ai = AISystem::Instance();
  RemotePlayerInfo.SetAi(ai->CriticalDamage, ai->SkillTypes, ai->SkillLevels);
  _opponentMatch3LoadComplete = true;
}

void RelayServer::OnConnectedToMaster() {
  _isConnected = true;
  _isTryingConnectingToServer = false;
}

void RelayServer::OnDisconnected(EDisconnectCause cause) {
  _isConnected = false;
  // `LeaveRoom` has done the rest, and a new connect may be waiting for this already.
  if (cause == EDisconnectCause::ByClientLogic) return;
  ++_linkLossCount;
  Log::Warning("[RelayServer] OnDisconnected => cause : {}", cause);

  LeaveRoom(true);
  if (GameManager::Instance()->HasEnded()) return;
  if (_rejoinRun.IsRunning() && !_isRebuilding) {
    // A link that broke before the service answered the rejoin, its hello or its join, as on a
    // poor network, says nothing of the room: like a refusal, it is one failed try of the rejoin,
    // and only the last try's tells the player.
    if (_isTryingReconnect && _isRejoinUnanswered &&
        cause != EDisconnectCause::AuthenticationFailed && HasRejoinTryLeft()) {
      LogStatus(Format("[RelayServer] OnDisconnected => Rejoin, unanswered. cause : {0}", cause));
      // The leaving has ended the attempt's waits.
      _hasRejoinLinkBroken = true;
      return;
    }
    // The run under way goes on once the player has seen why.
    LogStatus(Format("[RelayServer] OnDisconnected => IsTryingReconnect. cause : {0}", cause));
    _rejoinPause = TryRejoinWhenNetworkAvailable("NETWORK_ERROR_BAD_STATUS", true);
  } else if (Match3::Initialized || _isRebuilding || GameManager::Instance()->IsBuilding()) {
    LogStatus(Format("[RelayServer] OnDisconnected => cause : {0}. (Match3.Initialized)", cause));
    AbandonRejoin();
    // When the other player's link broke too, nobody stayed to send the match back: whoever
    // returns first goes on from the match as it was held here. A match still being built is held
    // as a built one is: it builds on from what it kept of the room, and the rejoin takes it up.
    const bool keepsMatch =
        (Match3::Initialized || GameManager::Instance()->IsBuilding()) && !_isRebuilding;
    if (keepsMatch) HoldMatchForRejoin();
    TryRejoinWhenNetworkAvailable("NETWORK_STATUS_DISCONNECTED_REJOIN", keepsMatch);
  } else if (_isTryingReconnect) {
    LogStatus(Format("[RelayServer] OnDisconnected => IsTryingReconnect. cause : {0}", cause));
    _rejoinPause = TryRejoinWhenNetworkAvailable("NETWORK_ERROR_BAD_STATUS", true);
  } else if (cause == EDisconnectCause::AuthenticationFailed) {
    _isReadyForGame = false;
    RenewRefusedSession();
  } else {
    _isReadyForGame = false;
    // Outside a match nothing waits on the link, and the word that the network is gone goes with
    // the outage, as every such word does: a request that waited on it goes on, and the player
    // with it.
    AlertAlone(LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS"), NetworkHelper::IsBackFromLoss());
  }
}

// The room service knows the player by the session's token, which may have run out while the
// game's clock stood still (a machine asleep with the game open, say) and so was never renewed.
// Retrying with it would be turned away for good. The renewal gives a fresh token, signing in again
// if the session is over, and the search that the player still waits on goes on with it, once: a
// second refusal is not the token's, and the player is told as of any broken link.
Task<> RelayServer::RenewRefusedSession() {
  const int departures = _departureCount;
  const bool wasRenewedBefore = std::exchange(_isJoinOnRenewedSession, false);
  if (!co_await UserTokenManager::Instance()->RefreshToken()) co_return;
  if (!wasRenewedBefore && _departureCount == departures) {
    JoinMatch(_joinName);
    _isJoinOnRenewedSession = true;
    co_return;
  }
  AlertAlone(LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS"));
}

void RelayServer::OnJoinedRoom() {
  _isJoiningRoom = false;
  NoteOpponentHeard();
  if (Client().IsMasterClient() && !_isTryingReconnect) {
    RelayHelper::LocalActorNumber = Client().LocalActorNumber();
    return;
  }
  _readyForReceiveCurrentStatusOnRejoin = false;
  if (!Client().OtherPlayer() && _isTryingReconnect) {
    if (_isMatchHeld && Match3::Initialized) return GoOnWithHeldMatch();
    _partnerWait = WaitForPartner();
    return;
  }
  if (!Client().OtherPlayer()) {
    Log::Error("[RelayServer] OnJoinedRoom => Opponent Player is null");
    EndRejoinAttempt(RejoinResult::Fail);
    LeaveRoom(true);
    return;
  }
  if (AcceptOpponent(*Client().OtherPlayer())) MeetHost();
}

void RelayServer::OnJoinRoomFailed(int code, const std::string& message) {
  if (_isTryingReconnect) return OnRejoinRefused(code, message);
  _isJoiningRoom = false;
  if (_isTryingCreatingPrivateRoom || _playingWithFriend) {
    ObserverManager::Instance()->NotifyByValue(EObserverKey::RelayOnJoinRoomFailed, code);
  } else {
    CreateRandomRoom();
  }
}

void RelayServer::OnPlayerEnteredRoom(const RoomPlayer& player) {
  NoteOpponentHeard();
  if (_opponentLeave) return OnOpponentReturned(player);
  if (_partnerWait.IsRunning()) return;
  TaskExtension::Cancel(std::exchange(_waitForOpponentCancellationId, 0));
  RelayHelper::RemoteActorNumber = player.ActorNumber;
  if (AcceptOpponent(player)) MeetGuest();
}

void RelayServer::OnPlayerLeftRoom(const RoomPlayer& player) {
  // A rejoin at start-up runs while the status is still the lobby's.
  if (!GameManager::Instance()->IsLobby() || _rejoinRun.IsRunning()) {
    MarkOpponentLeft(player.UserId);
    // Whoever was to send the match back has gone again, so it goes on from here.
    if (IsAwaitingSnapshot() && !_rebuild.IsRunning() && _isMatchHeld && Match3::Initialized) {
      GoOnWithHeldMatch();
    }
    return;
  }
  OnOpponentGoneBeforeMatch(false);
}

void RelayServer::OnTakenOutOfRoom() {
  // The player's account has gone on to another match, from another device or on another link of
  // this one's, and the backend has given this one up or undone it. Nothing said in the room
  // reaches anyone now, and the service drops a link that stays in no room; the match is over
  // here, and its claim tells what the backend made of it.
  LogStatus("[RelayServer] OnTakenOutOfRoom => the account went on to another match");
  if (GameManager::Instance()->IsLobby() && !_rejoinRun.IsRunning()) {
    _starterWait.Stop();
    // A room that waits for an opponent or a friend is taken from its own player only when the
    // account has begun a match elsewhere: nobody can come into it now, and the search here is
    // over. Left to itself the player waited under the search or the room's number until the
    // service dropped the link in no room, and then read that the network was bad.
    if (!_isReadyForGame && (_playingWithFriend || _waitForOpponentCancellationId != 0)) {
      LeaveRoom(true);
      AlertAlone(LocaleUtil::ToLocale("UNKNOWN_ERROR_RERTY"));
      return;
    }
    // A match found but not yet begun has nobody to start it now: its host took the computer
    // instead just as this one came in, and the search goes on at once, as it would once the
    // wait for the starter ran out.
    return OnOpponentGoneBeforeMatch(true);
  }
  if (_rejoinRun.IsRunning()) {
    // Taken out as the attempt came back to the room, before its run has gone on: what it went on
    // with, the match it held or the one it was sent, is over all the same.
    if (_rejoinResult == RejoinResult::Success) _rejoinResult = RejoinResult::Fail;
    return EndRejoinAttempt(RejoinResult::Fail);
  }
  const std::string room = _currentRoomName;
  LeaveRoom(true);
  if (!GameManager::Instance()->HasEnded()) GameManager::Instance()->Rejoin(room, false, true);
}

void RelayServer::OnOpponentGoneBeforeMatch(bool createsRoom) {
  _isReadyForGame = false;
  // After a refusal the search popup is gone, so no search may go on behind the player's back.
  if (LeaveIfJoinRefused()) return;
  if (_playingWithFriend) {
    Notify("NETWORK_STATUS_DISCONNECTED_INGAME");
    LeaveRoom(true);
    return;
  }
  RemotePlayerInfo.Clear();
  LeaveAndSearchAgain(createsRoom);
}

void RelayServer::CountOpponentAsLeft() {
  // It is still in the room, as far as the service has said: the check of a going, which the
  // backend reads as the room's word, waits for the going itself (`OnPlayerLeftRoom`).
  if (!_opponentLeave) MarkOpponentGone(nullptr);
}

void RelayServer::MarkOpponentLeft(const std::string& userId) { MarkOpponentGone(&userId); }

void RelayServer::MarkOpponentGone(const std::string* leftRoomId) {
  _opponentLeave = true;
  _isOpponentPresumedAway = false;
  // The word of its silence stands on as the word of its going.
  _isOpponentSilent = false;
  // Before play a game says nothing while it loads, so its silence tells nothing: a going then
  // is told as the leaving that it most often is, a match that could not be built say.
  _hasOpponentsLinkBroken =
      GameManager::Instance()->IsPlaying() &&
      Time::Now(EClock::Unscaled) - _opponentHeardAt >= BrokenLinkSilenceSeconds;
  if (leftRoomId) {
    RelayWrapper::SendServerCheckEvent(
        {RaiseServerCheckEventId::NetworkOpponentDisconnected, *leftRoomId});
  }
  // The service tells of a give-up before the going, which under its alert would say another
  // thing of the same match.
  if (RelayMatch3Events::IsSurrenderAlertUp()) return;
  ObserverManager::Instance()->Notify(EObserverKey::RelayOnOpponentLeftRoom);
}

void RelayServer::OnEvent(const RoomEvent& event) {
  if (event.Sender != 0 && event.Sender != Client().LocalActorNumber()) NoteOpponentHeard();
}

void RelayServer::NoteOpponentHeard() {
  _opponentHeardAt = Time::Now(EClock::Unscaled);
  // Silent for a while, it speaks again before the service let its link go: it never left.
  if (!std::exchange(_isOpponentSilent, false) || _opponentLeave) return;
  LogStatus("[RelayServer] The opponent speaks again before its link was let go");
  TellOfPartner("NETWORK_STATUS_RECONNECTED_INGAME");
}

void RelayServer::WatchOpponentsSilence() {
  const double now = Time::Now(EClock::Unscaled);
  // Only a game in play speaks all the time, every second at the least (its board's points), and
  // only a match under way here can be held up by its silence.
  const bool isWeighed = !GameConfig::LocalTest && !Match3Config::AiPlay && Match3::Initialized &&
                         GameManager::Instance()->Status == GameManager::EStatus::InGamePlaying &&
                         !_opponentLeave && !_rejoinRun.IsRunning() && !IsOfferingSnapshot() &&
                         Client().OtherPlayer() != nullptr;
  if (!isWeighed) {
    _opponentWatchedFrom = now;
    return;
  }
  if (_isOpponentSilent ||
      now - std::max(_opponentHeardAt, _opponentWatchedFrom) < OpponentAwaySilenceSeconds) {
    return;
  }
  // This side's own link is the silent one: what the other said may still come.
  if (const std::optional<double> own = Client().LinkSilence();
      own && *own >= OwnLinkSilenceSeconds)
    return;
  _isOpponentSilent = true;
  LogStatus("[RelayServer] The opponent has said nothing for the link's time-out");
  TellOfPartnersLostLink();
}

void RelayServer::OnRoomPropertiesUpdate(const WireTable& changes, int sender) {
  if (sender != 0 && sender != Client().LocalActorNumber()) NoteOpponentHeard();
  const bool isMasters = SpeaksAsMaster(sender);
  for (const auto& [key, value] : changes) {
    RelayHelper::OnRoomPropertyUpdated(key, value, sender, isMasters);
  }
}

void RelayServer::OnInstantiated(const std::string& templateName) {
  if (templateName != RelayMatch3Starter::TemplateName || !_isReadyForGame) return;
  // The host's wait for a refusal may have ended before this client's own.
  TakeActorNumbers();
  RelayMatch3Starter::OnNetworkInstantiate();
}

void RelayServer::OnErrorInfo(const std::string& info) { _errorProcessor.OnError(info); }

void RelayServer::OnNetworkStatusChanged(bool isConnected) {
  if (isConnected || (GameConfig::LocalTest && !Match3Config::AiPlay)) return;
  // There is nothing to rejoin, and the claim reports its own trouble.
  if (GameManager::Instance()->HasEnded()) return;
  // A match held since its link broke is the one that whoever is back first plays on from, and
  // offers the other: the rejoin waits for the network by itself. Thrown away here it would leave
  // neither player a match to offer, when the room service stood still and its game server, which
  // is what a game on the desktop probes, stopped answering with it: each came back to wait for
  // the other's snapshot, and both were sent home.
  if (_isMatchHeld && !GameConfig::LocalTest) return;
  if (GameConfig::LocalTest || Match3::Initialized) {
    InterruptMatch();
  } else {
    AlertAlone(LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS"), NetworkHelper::IsBackFromLoss());
  }
}

Task<> RelayServer::InterruptMatch() {
  const bool isLocal = GameConfig::LocalTest;
  const bool disposes = !Match3Config::AiPlay;
  if (!isLocal) {
    AbandonRejoin();
    LeaveRoom(true);
  }
  co_await GameManager::Instance()->ReadyForReset(disposes);
  if (!co_await AwaitTheWayBack("NETWORK_STATUS_DISCONNECTED_REJOIN", false)) co_return;
  if (isLocal) {
    GameManager::Instance()->RejoinOnAiPlay(true);
    co_return;
  }
  LogStatus("[RelayServer] OnNetworkStatusChanged() => Rejoin - " + _currentRoomName);
  GameManager::Instance()->Rejoin(_currentRoomName, disposes);
}

Task<> RelayServer::MeetHost() {
  _hasOpponentSpokenOfItsBuild = false;
  PrepareMatch();
  if (!_isTryingReconnect) RelayWrapper::SendServerCheckEvent({RaiseServerCheckEventId::StartGame});
  if (co_await DelayUnlessLeft(JoinVerdictMs) || LeaveIfJoinRefused()) co_return;
  TakeActorNumbers();
  // A goal that the room shows without hearts ended the match on both screens before this one
  // came back, and the one who stayed, on its result, offers nobody a match that is over. Waited
  // for, it took every try of the way back, about 45 s, before the claim at home told the result.
  if (IsAwaitingSnapshot() && HasAGoalFallenInTheRoom()) {
    EndRejoinAsDecided();
    co_return;
  }
  // The held match may have gone on meanwhile, when the other player left again.
  if (!IsAwaitingSnapshot()) co_return;
  if (CanGoOnWithHeldStart()) {
    GoOnWithHeldStart();
  } else {
    _snapshotWait = WaitForSnapshot();
  }
}

Task<> RelayServer::MeetGuest() {
  if (co_await DelayUnlessLeft(JoinVerdictMs) || LeaveIfJoinRefused()) co_return;
  if (Client().OtherPlayer()) PrepareMatch();
}

bool RelayServer::AcceptOpponent(const RoomPlayer& opponent) {
  if (RemotePlayerInfo.SetRemotePlayer(opponent.Properties)) {
    // The service has checked this id; the one on the card is only the opponent's word.
    RemotePlayerInfo.UserId = opponent.UserId;
    return true;
  }
  EndRejoinAttempt(RejoinResult::Fail);
  LeaveRoom(true);
  if (!_isTryingReconnect) Connect(false);
  return false;
}

void RelayServer::PrepareMatch() {
  // A rejoin goes on with what the match has already been held for, and with the other's word that
  // it built it, which the other never says again: wiped, it left a start that waited for it
  // waiting until it counted the other as gone.
  if (!_isTryingReconnect) {
    _opponentHolds.Renew();
    _opponentMatch3LoadComplete = false;
  }
  _isReadyForGame = true;
  _currentRoomName = Client().CurrentRoom()->Name;
  // A rejoin readies no new match: the match that this client holds goes on with its own stage,
  // and one rebuilt from the snapshot loads its stage itself.
  if (!_isTryingReconnect) {
    Match3::ReadyForMatch3();
    _starterWait.Stop();
    _starterWait = WaitForStarter();
  }
}

Task<> RelayServer::WaitForStarter() {
  // The starter object sets the match building, which leaves the lobby.
  const auto hasStarted = [] { return !GameManager::Instance()->IsLobby(); };
  if (co_await WaitUnlessLeft(hasStarted, StarterWaitSeconds) || hasStarted()) co_return;
  if (!_isReadyForGame || _isTryingReconnect) co_return;
  Log::Warning("[RelayServer] The match was not started in its room; the room is given up");
  LogStatus("[RelayServer] WaitForStarter => the master did not start the match");
  OnOpponentGoneBeforeMatch(true);
}

bool RelayServer::LeaveIfJoinRefused() {
  if (!_errorProcessor.JoinError) return false;
  _isReadyForGame = false;
  _currentRoomName.clear();
  EndRejoinAttempt(RejoinResult::Fail);
  LeaveRoom(true);
  return true;
}

void RelayServer::TakeActorNumbers() {
  RelayHelper::LocalActorNumber = Client().LocalActorNumber();
  if (const RoomPlayer* other = Client().OtherPlayer()) {
    RelayHelper::RemoteActorNumber = other->ActorNumber;
  }
}

void RelayServer::EndPendingSteps() {
  ++_departureCount;
  TaskExtension::Cancel(std::exchange(_taskCancelTokenId, 0));
  TaskExtension::Cancel(std::exchange(_waitForOpponentCancellationId, 0));
  _snapshotWait.Stop();
  _snapshotOffer.Stop();
  _startMeeting.Stop();
  _absenceNotice.Stop();
  ReleaseHeldMatch();
  _isTryingConnectingToServer = false;
  _isJoiningRoom = false;
  _isTryingCreatingPrivateRoom = false;
}

void RelayServer::OnOpponentPaused(bool pause) {
  // Its resume ends its own pause, or the wait of a rebuilt match for the host; a pause of this
  // client's own (a surrender's alert, a held match) is not the opponent's to end or to lengthen.
  const bool isOpponentsPause = _opponentPause.IsRunning() || _rebuild.IsRunning();
  if (!pause) {
    if (!isOpponentsPause) return;
    _opponentPause.Stop();
    _opponentHolds.End(EHold::Pause, Time::Now());
    return ResumeMatch(false);
  }
  // Pausing again does not lengthen a pause.
  if (_opponentPause.IsRunning()) return GameManager::Instance()->PauseGame(false);
  if (!isOpponentsPause && IsPaused()) return;
  if (_opponentHolds.LeftSeconds(Time::Now()) <= 0) return;
  GameManager::Instance()->PauseGame(false);
  _opponentHolds.Begin(EHold::Pause, Time::Now());
  _opponentPause = EndOpponentPause();
}

void RelayServer::ResumeMatch(bool tellPeer) {
  // The other's surrender decided the match: its alert holds it paused until the player takes it,
  // and then ends it. A held match that went on once the one who gave up left the room, or a
  // rebuilt one at the end of its wait, played on under the alert, and its own goal could fall.
  if (RelayMatch3Events::IsSurrenderAlertUp()) return;
  GameManager::Instance()->ResumeGame(tellPeer);
}

void RelayServer::KeepPauseAsOwn() {
  _opponentPause.Stop();
  _opponentHolds.End(EHold::Pause, Time::Now());
}

Task<> RelayServer::EndOpponentPause() {
  const double allowed =
      std::min(LongestOpponentPauseSeconds, _opponentHolds.LeftSeconds(Time::Now()));
  const bool hasLeft = co_await WaitUnlessLeft([] { return !IsPaused(); }, allowed);
  _opponentHolds.End(EHold::Pause, Time::Now());
  // A returning player's snapshot holds the match by its own clock.
  if (hasLeft || !IsPaused() || _isHoldingMatch || _isRebuilding) co_return;
  Log::Warning("[RelayServer] The opponent's pause ran out; the match goes on");
  LogStatus("[RelayServer] EndOpponentPause => the opponent did not resume");
  ResumeMatch(true);
}

Task<bool> RelayServer::WaitUnlessLeft(std::function<bool()> condition, double maxSeconds) {
  const int departures = _departureCount;
  const double end = Time::Now() + maxSeconds;
  co_await WaitFor(
      [&] { return _departureCount != departures || Time::Now() >= end || condition(); });
  co_return _departureCount != departures;
}

Task<bool> RelayServer::DelayUnlessLeft(int milliseconds) {
  return WaitUnlessLeft([] { return false; }, milliseconds / 1000.0);
}

}  // namespace Lumaris
