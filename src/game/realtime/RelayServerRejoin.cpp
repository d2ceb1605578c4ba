// Both sides of a rejoin. Whoever stayed pauses, waits for the boards to rest and sends a snapshot;
// whoever returns rebuilds the match from it and confirms; then both resume.
#include "base/Bzip2.h"
#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/input/BlockTouchController.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/skills/Match3BlockSkillController.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"
#include "protocol/MatchRules.h"
#include "protocol/RoomMessages.h"

namespace Lumaris {
namespace {

using EStatus = GameManager::EStatus;
using RelayNetwork::Client;
using namespace RelayNotices;

constexpr int MaxRejoinRetries = 3;
constexpr double StillActiveRestartSeconds = 0.3;
constexpr double JoinAnswerSeconds = 10;
constexpr double MatchEndNoticeSeconds = 1.5;
constexpr double ReadyForSnapshotSeconds = 5;
constexpr double ResumeAloneSeconds = 5;
/// For a returner whose match stands at its start to answer this side's word of its build: a round
/// trip, and the frames that it takes under load.
constexpr double ReturnerAnswerSeconds = 3;
/// For the enemies of a rebuilt match to stand, which takes a frame or two.
constexpr double EnemiesRestoreSeconds = 2;
/// How long a player who is back with no match of its own waits in the kept room for the other,
/// who may hold it: about as long as the other may take to find the service again after a minute
/// without it.
constexpr double PartnerReturnSeconds = 60;
/// How long the other may stay away from a room that this player came back to before the player is
/// told. A link that broke with this one's, as when the service stood still, is found broken within
/// a link's time-out on the other side too; and while the service still holds the other's old
/// link, which it lets go a link's time-out after it last heard it, it turns the other's rejoin
/// away. The other is back a moment after that.
constexpr double PartnerAbsenceNoticeSeconds = 2 * RoomLinkTimeoutMs / 1000.0 + 2;

// The room service judges whether a returner was offered its match by the same waits.
static_assert(RelayServer::DelayForReceiveRejoinData == MatchRules::RejoinSnapshotWaitMs &&
              OpponentHolds::MatchAllowanceSeconds * 1000 == MatchRules::MatchHoldAllowanceMs &&
              ResumeAloneSeconds * 1000 == MatchRules::LongestHoldMs);

EStatus Status() { return GameManager::Instance()->Status; }

void ShowStep(LoadingView::ELoadingStep step) {
  if (const auto view = LoadingView::Existing()) view->UpdateStep(step);
}

void SetTouchEnable(bool enable) {
  // The other's surrender decided the match: its alert keeps the boards untouched until it ends it.
  if (enable && RelayMatch3Events::IsSurrenderAlertUp()) return;
  if (Match3::Touch) Match3::Touch->SetTouchEnable(enable);
}

/// Waves have begun, and the local board is not in the middle of assembling a boss. Only the
/// local board's step counts: the other's is the returner's to write, and a returner that said
/// its own board was still at the start would otherwise never be offered its match.
bool CanTakeSnapshot() {
  if (!Match3::Initialized) return false;
  const EWaveStep own = WaveSystem::Instance()->Step.front();
  return own != EWaveStep::Ready && own != EWaveStep::BossAssemble;
}

bool IsNoEnemyOnItsWay() {
  for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
    const Ref<Match3EnemyController> enemies = Match3::Enemies[groupId];
    if (enemies && (enemies->IsSpawning() || enemies->IsPushingBack())) return false;
  }
  return true;
}

/// False if the rebuilding threw or was stopped; the attempt must end either way.
Task<bool> TryRejoinInGame(std::shared_ptr<Match3RejoinData> snapshot) {
  try {
    co_return (co_await Outcome(GameManager::Instance()->RejoinInGame(snapshot))).has_value();
  } catch (const std::exception& error) {
    Log::Error("[RelayServer] The match could not be rebuilt: {}", error.what());
  }
  co_await GameManager::Instance()->ReadyForReset(true);
  co_return false;
}

/// Every anchor taken from the pool lies on a road. The snapshot holds only those, so one still
/// flying there would land on this side alone, and one being taken off is as good as gone.
bool IsNoAnchorOnItsWay() {
  const auto count = [](const auto& lists) {
    size_t anchors = 0;
    for (const auto& [type, list] : lists)
      anchors += std::ranges::count_if(list, [](const auto& anchor) { return anchor != nullptr; });
    return anchors;
  };
  const auto pool = Match3Pool::LineAnchor();
  if (!pool) return true;
  size_t onRoads = 0;
  for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
    if (Match3::Skills[groupId]) onRoads += count(Match3::Skills[groupId]->ActiveLineAnchors);
  }
  return count(pool->ActiveItems()) == onRoads;
}

bool AreBoardsAtRest() {
  for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
    if (!Match3::Stables[groupId] || !Match3::Stables[groupId]->IsStable()) return false;
  }
  return true;
}

}  // namespace

Task<bool> RelayServer::TryRejoin(std::string roomName) {
  if (roomName.empty()) {
    Log::Error("[RelayServer] CheckRejoin() Error - room name is empty");
    LogStatus("[RelayServer] CheckRejoin() => room name is empty");
    return {};
  }
  AbandonRejoin();
  LocalPlayerInfo.InitializeLocalPlayer();
  _rejoinRun = RunRejoin(std::move(roomName));
  return _rejoinRun;
}

Task<bool> RelayServer::RunRejoin(std::string roomName) {
  bool hasLeftRoom = false;
  for (_rejoinRetries = 0; _rejoinRetries <= MaxRejoinRetries;) {
    _rejoinAttempt = Reconnect(roomName);
    const RejoinResult result = co_await _rejoinAttempt;
    if (result == RejoinResult::Success) co_return true;
    if (result == RejoinResult::Fail) break;

    if (std::exchange(_startsOver, false) || _isStillCountedActive) {
      // The run starts over. While the service still counts the old link as active, that ends
      // when the service drops it, or the room goes.
      // Not through GameManager::Rejoin, which is still awaiting this run.
      // Like any new run, it asks whether the opponent left only after its first attempt.
      _rejoinRetries = 0;
      co_await WaitSeconds(StillActiveRestartSeconds);
      co_await NetworkHelper::WaitForInternetAvailable(true, false);
    } else if (_opponentLeave) {
      LeaveRoom(true);
      hasLeftRoom = true;
      co_await WaitSeconds(MatchEndNoticeSeconds);
      Notify("MATCH_END_AFTER_REJOIN");
      break;
    } else {
      ++_rejoinRetries;
    }
  }
  _isTryingReconnect = false;
  _isMatchHeld = false;
  _rejoinPause.Stop();
  // A refused join or the last retry may still leave this client connected, or in the room.
  if (!hasLeftRoom) LeaveRoom(true);
  co_return false;
}

void RelayServer::HoldMatchForRejoin() {
  _isMatchHeld = true;
  GameManager::Instance()->PauseGame(false);
  SetTouchEnable(false);
  GameManager::Instance()->ReadyForReset(false);
}

void RelayServer::GoOnWithHeldMatch() {
  LogStatus("[RelayServer] OnJoinedRoom => Rejoin, the opponent is not back yet");
  _snapshotWait.Stop();
  _isMatchHeld = false;
  // Nobody saw the other leave: its link may have broken with this one's, as when the service
  // stood still, and then it is on its way back too. Only an absence that lasts is told, and as
  // what is known of it.
  if (!std::exchange(_opponentLeave, true)) {
    // A start that waits for the other's build waits on: the other may well be on its way back.
    _isOpponentPresumedAway = true;
    _absenceNotice.Stop();
    _absenceNotice = TellOfAbsenceUnlessBack();
  }
  TakeActorNumbers();
  EndRejoinAttempt(RejoinResult::Success);
  if (const auto view = LoadingView::Existing()) view->Hide();
  PopupManager::Instance()->HideLoading();
  ResumeMatch(false);
  SetTouchEnable(Status() != EStatus::InGameEnd);
}

Task<> RelayServer::TellOfAbsenceUnlessBack() {
  co_await WaitSeconds(PartnerAbsenceNoticeSeconds);
  if (_opponentLeave) TellOfPartnersLostLink();
}

Task<> RelayServer::WaitForPartner() {
  LogStatus("[RelayServer] OnJoinedRoom => Rejoin, waiting for the opponent");
  ShowStep(LoadingView::ELoadingStep::RejoinRoomSuccess);
  const auto isBack = [] { return Client().OtherPlayer() != nullptr; };
  if (co_await WaitUnlessLeft(isBack, PartnerReturnSeconds)) co_return;
  if (isBack()) {
    // It waits for the match from this side, which has none: coming back once more makes it the
    // one who stayed, and so the one who sends it.
    _startsOver = true;
    EndRejoinAttempt(RejoinResult::Retry);
    co_return;
  }
  // The room waits for a player whose link broke though the other has left it for good, which
  // this side cannot tell from a link of the other's that is still down.
  Log::Warning("[RelayServer] OnJoinedRoom => Rejoin, the opponent did not come back");
  EndRejoinAttempt(RejoinResult::Fail);
  LeaveRoom(true);
}

bool RelayServer::HasRejoinTryLeft() const {
  return _rejoinRun.IsRunning() && _rejoinRetries < MaxRejoinRetries;
}

bool RelayServer::IsAwaitingSnapshot() const {
  return _isTryingReconnect && _rejoinAttempt.IsRunning() &&
         _rejoinResult == RejoinResult::NotDefined;
}

bool RelayServer::IsAwaitingMatch() const {
  return IsAwaitingSnapshot() && !_rebuild.IsRunning() && !Match3::Initialized;
}

void RelayServer::EndRejoinAsDecided() {
  LogStatus("[RelayServer] OnJoinedRoom => Rejoin, the match was decided before it came");
  _snapshotWait.Stop();
  EndRejoinAttempt(RejoinResult::Fail);
}

void RelayServer::KeepHeldMatchAsDecided() {
  // A match still being rebuilt takes the decision once it stands, from the events held meanwhile.
  if (!_isMatchHeld || !IsAwaitingSnapshot()) return;
  LogStatus("[RelayServer] OnJoinedRoom => Rejoin, the match that this client holds was decided");
  _snapshotWait.Stop();
  _isMatchHeld = false;
  TakeActorNumbers();
  EndRejoinAttempt(RejoinResult::Success);
  if (const auto view = LoadingView::Existing()) view->Hide();
}

Task<RelayServer::RejoinResult> RelayServer::Reconnect(std::string roomName) {
  for (;;) {
    LogStatus("[Relay] Reconnect => room : " + roomName);
    _rejoinResult = RejoinResult::NotDefined;
    _isStillCountedActive = false;
    _startsOver = false;
    _hasRejoinLinkBroken = false;
    // A connect that is under way was not made for this.
    if (_isTryingConnectingToServer) LeaveRoom(true);
    const int linkLosses = _linkLossCount;
    _isRejoinUnanswered = true;
    if (co_await Connect(true)) {
      _errorProcessor.Clear();
      Client().RejoinRoom(roomName);
      // The service answers a join at once; an answer that never comes must not hold the player
      // on the loading screen for ever.
      co_await WaitUnlessLeft([] { return Client().State() != EClientState::Joining; },
                              JoinAnswerSeconds);
      _isRejoinUnanswered = false;
      if (std::exchange(_hasRejoinLinkBroken, false)) co_return RejoinResult::Retry;
      if (RelayNetwork::InRoom()) {
        co_await WaitUnlessLeft([this] { return _rejoinResult != RejoinResult::NotDefined; });
      }
      if (_rejoinResult != RejoinResult::NotDefined) co_return _rejoinResult;
      if (_linkLossCount == linkLosses) co_return RejoinResult::Retry;
    }
    _isRejoinUnanswered = false;
    if (std::exchange(_hasRejoinLinkBroken, false)) co_return RejoinResult::Retry;
    // The service could not be reached, or the link to it broke: that is no attempt at the room,
    // and the next connect waits longer, for as long as the service stays away.
    co_await Outcome(_rejoinPause);
  }
}

void RelayServer::OnRejoinRefused(int code, const std::string& message) {
  LogStatus(
      Format("[RelayServer] OnJoinRoomFailed => Rejoin, code : {0}, msg : {1}", code, message));
  _isStillCountedActive = code == RoomReturnCode::UserStillActive;
  if (_isStillCountedActive) return LeaveRoom(true);
  PopupManager::Instance()->HideLoading();
  EndRejoinAttempt(RejoinResult::Fail);
}

Task<> RelayServer::WaitForSnapshot() {
  ShowStep(LoadingView::ELoadingStep::RejoinRoomSuccess);
  _readyForReceiveCurrentStatusOnRejoin = true;
  co_await WaitSeconds(DelayForReceiveRejoinData / 1000.0);
  LogStatus("[RelayServer] OnJoinedRoom => Rejoin, Fail to receive rejoin data from host");
  TellOfPartner("NETWORK_STATUS_DISCONNECTED_INGAME");
  EndRejoinAttempt(RejoinResult::Retry);
}

void RelayServer::OnReceiveMatch3CurrentStatus(ByteView snapshot) {
  // Only a client that is rejoining rebuilds, once an attempt, and only from a snapshot of this
  // room's two actors. One that came again as the rebuild ended began another, which held what the
  // one who stayed did meanwhile and dropped it with the attempt over.
  if (!_rejoinAttempt.IsRunning() || _rebuild.IsRunning() ||
      _rejoinResult != RejoinResult::NotDefined)
    return;
  const std::shared_ptr<Match3RejoinData> data = Match3RejoinData::Decode(snapshot);
  const RoomPlayer* host = Client().OtherPlayer();
  if (!data || !host || !data->IsFor(Client().LocalActorNumber(), host->ActorNumber)) {
    Log::Error("[RelayServer] The rejoin snapshot is malformed");
    return;
  }
  _rebuild = RebuildMatch(data);
}

Task<> RelayServer::RebuildMatch(std::shared_ptr<Match3RejoinData> snapshot) {
  // What the host does from here on comes after its snapshot, and waits for the rebuilt match.
  Match3Events.HoldWhileRebuilding();
  const ScopeGuard dropHeld([this] { Match3Events.DropHeld(); });
  // The host answers at once, while this client still gives a refusal time to arrive.
  const auto isReady = [this] { return _readyForReceiveCurrentStatusOnRejoin; };
  if (co_await WaitUnlessLeft(isReady, ReadyForSnapshotSeconds)) co_return;
  if (!isReady()) {
    LogStatus(
        "[RelayServer] OnReceiveMatch3CurrentStatus() => Cancel to wait "
        "'_readyForReceiveCurrentStatusOnRejoin'");
    co_await PopupManager::Instance()->ShowPopupNetworkErrorOneButton(
        LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS"), "");
    LogStatus("[RelayServer] OnReceiveMatch3CurrentStatus() => Rejoin - " + _currentRoomName);
    // The run starts over: what went wrong was no attempt at the room that failed.
    _startsOver = true;
    EndRejoinAttempt(RejoinResult::Retry);
    co_return;
  }
  // The wait ended meanwhile, and the match that this client holds goes on as it was, with what
  // came since.
  if (!_snapshotWait.IsRunning()) {
    Match3Events.ApplyHeld();
    co_return;
  }
  _snapshotWait.Stop();

  const ScopedFlag rebuilding(_isRebuilding);
  ShowStep(LoadingView::ELoadingStep::ReceiveCurrentRoomStatus);
  // The snapshot takes the place of the match that this client held.
  _isMatchHeld = false;
  if (Match3::Initialized) co_await GameManager::Instance()->ReadyForReset(true);
  if (!co_await TryRejoinInGame(snapshot)) {
    EndRejoinAttempt(RejoinResult::Fail);
    co_return;
  }
  // A boss that the host's events name stands again once its enemies do.
  const auto areEnemiesMade = [] {
    bool isCreating = false;
    GroupableObject::ForEachGroup([&](int groupId) {
      isCreating =
          isCreating || (Match3::Enemies[groupId] && Match3::Enemies[groupId]->IsCreating());
    });
    return !isCreating;
  };
  // The other leaving meanwhile ends nothing here: the rebuilt match goes on alone.
  co_await WaitUnlessLeft(areEnemiesMade, EnemiesRestoreSeconds);
  Match3Events.ApplyHeld();

  Match3Events.SendRejoinComplete(true);
  PopupManager::Instance()->ShowLoading(false);
  // A match that ended meanwhile is not resumed, and need not be waited for.
  co_await WaitUnlessLeft([] { return Status() != EStatus::InGamePause; }, ResumeAloneSeconds);
  if (Status() == EStatus::InGamePause) ResumeMatch(true);
  EndRejoinAttempt(RejoinResult::Success);
  PopupManager::Instance()->HideLoading();
  SetTouchEnable(Status() != EStatus::InGameEnd);
}

void RelayServer::EndRejoinAttempt(RejoinResult result) {
  if (_rejoinResult == RejoinResult::NotDefined) _rejoinResult = result;
}

void RelayServer::AbandonRejoin() {
  _rejoinRun.Stop();
  _rejoinAttempt.Stop();
  _rejoinPause.Stop();
  _partnerWait.Stop();
  _snapshotWait.Stop();
  _rebuild.Stop();
}

// A match held under the loading view may end before the way back: the give-up question that was
// up as the link or the network went stays up, and an OK on it gives the match up there, which the
// claim tells the backend. There is nothing left to go back to then. Before, the result came over
// the held match's loading view, with the alert of the break over it; its OK went back into a room
// that had gone, and that failure took the player home from under the result.
Task<bool> RelayServer::AwaitTheWayBack(std::string alertKey, bool waitsForTheNetwork) {
  const auto hasEnded = [] { return GameManager::Instance()->HasEnded(); };
  co_await Outcome(Alert(LocaleUtil::ToLocale(alertKey), "POPUP_ALERT_TITLE", hasEnded));
  if (waitsForTheNetwork && !hasEnded()) {
    co_await NetworkHelper::WaitForInternetAvailable(false, true);
  }
  if (!hasEnded()) co_return true;
  _isMatchHeld = false;
  if (const auto view = LoadingView::Existing()) view->Hide();
  co_return false;
}

Task<> RelayServer::TryRejoinWhenNetworkAvailable(std::string alertKey, bool hasBeenReady) {
  // The alert is awaited first so that no reconnect runs under it; the room is always this one.
  if (!co_await AwaitTheWayBack(std::move(alertKey), true)) co_return;
  LogStatus("[RelayServer] TryRejoinWhenNetworkAvailable => " + _currentRoomName);
  // A run that is under way goes on by itself, and knows its room even before it has been in it.
  if (!_rejoinRun.IsRunning()) GameManager::Instance()->Rejoin(_currentRoomName, hasBeenReady);
}

void RelayServer::OnOpponentReturned(const RoomPlayer& opponent) {
  _opponentLeave = false;
  _isOpponentPresumedAway = false;
  _absenceNotice.Stop();
  TellOfPartner("NETWORK_STATUS_RECONNECTED_INGAME");
  RelayWrapper::SendServerCheckEvent(
      {RaiseServerCheckEventId::NetworkOpponentReconnected, opponent.UserId});
  // An earlier offer's time-out must not resume the match under this one.
  _snapshotOffer.Stop();
  _startMeeting.Stop();
  if (GameManager::Instance()->IsAtStart()) {
    _startMeeting = MeetReturnerAtTheStart();
    return;
  }
  // It takes the match from this side's snapshot and builds none of its own, so a start here that
  // still waits for its build waits no more. Its going and its return may come within one frame,
  // which such a wait, that ends on either, looks at once: it saw neither, and waited on for a word
  // that never came, while the returner's wait for its snapshot ran out.
  _opponentMatch3LoadComplete = true;
  _snapshotOffer = SendMatch3CurrentStatus();
}

Task<> RelayServer::MeetReturnerAtTheStart() {
  _hasOpponentSpokenOfItsBuild = false;
  const Ref<GameManager> manager = GameManager::Instance();
  // The start says this side's word itself once its build is done; said again, it reaches a
  // returner that missed it.
  if (co_await WaitUnlessLeft([manager] { return !manager->IsBuilding(); })) co_return;
  if (!manager->IsAtStart()) co_return;
  RelayWrapper::LoadMatch3Complete();
  // A returner whose match stands at its start answers at once. One that says nothing had begun its
  // match, or has none, and waits for this side's snapshot: it is counted as built, and this side
  // begins and offers it.
  const auto hasSpoken = [this] { return _hasOpponentSpokenOfItsBuild; };
  if (co_await WaitUnlessLeft(hasSpoken, ReturnerAnswerSeconds) || hasSpoken()) co_return;
  LogStatus("[RelayServer] The returner said nothing of its build; it waits for the match");
  _opponentMatch3LoadComplete = true;
  _snapshotOffer = SendMatch3CurrentStatus();
}

void RelayServer::OnOpponentSpokeOfItsBuild(bool built) {
  _hasOpponentSpokenOfItsBuild = true;
  if (built) _opponentMatch3LoadComplete = true;
  // The other says its build at its start only: its match has not begun, so a match held here at
  // its start goes on to begin with it, rather than wait for a snapshot of a match under way.
  if (_snapshotWait.IsRunning() && CanGoOnWithHeldStart()) GoOnWithHeldStart();
}

bool RelayServer::CanGoOnWithHeldStart() const {
  return _hasOpponentSpokenOfItsBuild && IsAwaitingSnapshot() && _isMatchHeld &&
         !_rebuild.IsRunning() && GameManager::Instance()->IsAtStart();
}

void RelayServer::GoOnWithHeldStart() {
  LogStatus("[RelayServer] OnJoinedRoom => Rejoin, both matches stand at their start");
  _snapshotWait.Stop();
  _isMatchHeld = false;
  TakeActorNumbers();
  EndRejoinAttempt(RejoinResult::Success);
  PopupManager::Instance()->HideLoading();
  ResumeMatch(false);
  SetTouchEnable(Status() != EStatus::InGameEnd);
  // The start's own word may have gone while the link was down; one still building says so, and
  // says it is built once it is.
  const bool isBuilt = !GameManager::Instance()->IsBuilding();
  RelayWrapper::LoadMatch3Complete(isBuilt);
  if (isBuilt) ShowStep(LoadingView::ELoadingStep::WaitForOpponentLoad);
}

Task<> RelayServer::SendMatch3CurrentStatus() {
  // A match may end before its waves begin, so an end also ends the waits.
  const auto isOver = [] { return Status() == EStatus::InGameEnd; };
  if (co_await WaitUnlessLeft([isOver] { return isOver() || CanTakeSnapshot(); }) || isOver())
    co_return;

  const auto holdsLeft = [this] { return _opponentHolds.LeftSeconds(Time::Now()); };
  if (holdsLeft() > 0) {
    // Under the alert of the other's give-up the match is decided and stands already: an overlay
    // beside it would tell of a wait that the player has no part in.
    if (!std::exchange(_isHoldingMatch, true) && !RelayMatch3Events::IsSurrenderAlertUp()) {
      PopupManager::Instance()->ShowLoading(false);
    }
    _opponentHolds.Begin(OpponentHolds::EHold::Return, Time::Now());
    GameManager::Instance()->PauseGame(false);
    SetTouchEnable(false);
    // Touch is off here, but the copy of the opponent's board moves with whatever it sends. An
    // enemy that is decided but not yet on the road would be in no snapshot, and its kill paid on
    // this side alone; the waves stand, so that ends with the last delay of a spawn. Likewise an
    // anchor still flying to its road, and an enemy on its way back: the rest of its push would
    // be lost, and the returner's copy walk on from half way.
    const auto canTake = [] {
      return AreBoardsAtRest() && IsNoEnemyOnItsWay() && IsNoAnchorOnItsWay();
    };
    const auto isReady = [isOver, canTake] { return isOver() || canTake(); };
    if (co_await WaitUnlessLeft(isReady, holdsLeft())) co_return;
    if (!isOver() && canTake()) {
      // The returner rebuilds from the room as well, which comes to it before the snapshot.
      WaveSystem::Instance()->RestateWaves();
      Match3Events.SendRejoinMatch3Data(Match3RejoinData::CreateRejoinData());
      co_await WaitSeconds(std::min(ResumeAloneSeconds, holdsLeft()));
    }
  } else {
    LogStatus("[RelayServer] SendMatch3CurrentStatus => the opponent has held the match enough");
  }
  // The overlay and touch go back even if something else has resumed or ended the match.
  if (!ReleaseHeldMatch() || Status() != EStatus::InGamePause) co_return;
  TellOfPartner("NETWORK_STATUS_DISCONNECTED_INGAME");
  ResumeMatch(true);
}

void RelayServer::OnReceiveRejoinComplete(bool complete) {
  // Only a snapshot that this client offered is confirmed.
  if (!_snapshotOffer.IsRunning() && !_isHoldingMatch) return;
  _snapshotOffer.Stop();
  ReleaseHeldMatch();
  // A word told while the peer rebuilt was overtaken by the snapshot it rebuilt from.
  for (int groupId = 0; groupId < Match3Config::MultiGamePlayerCount; ++groupId) {
    if (const Ref<Match3PointController> points = Match3::Points[groupId]) points->TellCopyAfresh();
  }
  ResumeMatch(complete);
}

bool RelayServer::ReleaseHeldMatch() {
  _opponentHolds.End(OpponentHolds::EHold::Return, Time::Now());
  // A late or repeated confirmation must not take down an overlay that is not this offer's.
  if (!std::exchange(_isHoldingMatch, false)) return false;
  PopupManager::Instance()->HideLoading();
  SetTouchEnable(Status() != EStatus::InGameEnd);
  return true;
}

Bytes RelayServer::StringToByteZip(std::string_view base64) {
  const std::optional<Bytes> bytes = FromBase64(base64);
  return bytes ? Bzip2::Compress(*bytes, Match3RejoinData::CompressionBlockSize) : Bytes();
}

std::string RelayServer::ByteZipToString(ByteView packed) {
  return ToBase64(Bzip2::Decompress(packed).value_or(Bytes()));
}

}  // namespace Lumaris
