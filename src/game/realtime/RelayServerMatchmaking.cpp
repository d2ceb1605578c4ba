// Quick matches, friends' rooms and the temporary rooms that only fetch a match id.
#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"
#include "protocol/GameTypes.h"

namespace Lumaris {
namespace {

using RelayNetwork::Client;
using namespace RelayHelper;

// WaitAndFindNewRoom compares with a strict greater-than, so under this value a player of level 12
// can still be given the computer, while one of level 13 keeps searching for people.
constexpr int DefaultAiMatchableMaxLevel = 12;

int PlayerLevel() { return ServerModel::Instance()->UserInit.Attr.Currency.Lv(); }

int PlayerTrophy() {
  return static_cast<int>(ServerModel::Instance()->UserInit.Attr.Currency.Trophy);
}

// A link that is still closing counts as well as one that is gone, since neither can carry a new
// join or room.
bool IsOnTheWayOut() {
  return Client().IsOffline() || Client().State() == EClientState::Disconnecting;
}

std::string GetRoomType() { return EnumName(Match3Config::GameType); }

// JoinRandomRoom searches this lobby and CreateRandomRoom opens its rooms in it. Both must get the
// same answer here, or two players looking for each other would look in different places.
RoomLobby QuickMatchLobby() {
  return {GetRoomType(), Match3Config::IsPvpMode() ? ELobbyKind::Filtered : ELobbyKind::Default};
}

std::string MatchType() { return Match3Config::IsPvpMode() ? "pvp" : "coop"; }

// The room tells its kind of match as the backend checks it against the match that it made.
static_assert(ToInt(Match3Config::EGameType::Pvp) == MatchRules::VersusGameType &&
              ToInt(Match3Config::EGameType::CoOp) == MatchRules::CoOpGameType);

// The state a new room starts with: both sides at full hearts and no boss removed. Co-op keeps one
// boss count for the pair, while versus keeps one for each actor, told apart by which actor number
// is lower.
WireTable GetDefaultRoomCustomProperties() {
  WireTable properties{{CustomProperty::GameType, ToInt(Match3Config::GameType)},
                       {CustomProperty::RemainHeartLowerActor, Match3Config::TotalGoalHp},
                       {CustomProperty::RemainHeartHigherActor, Match3Config::TotalGoalHp}};
  if (Match3Config::IsCoOpMode()) {
    properties.Set(CustomProperty::RemovedBossCountCoop, 0);
  } else {
    properties.Set(CustomProperty::RemovedBossCountPvpLowerActor, 0);
    properties.Set(CustomProperty::RemovedBossCountPvpHigherActor, 0);
  }
  return properties;
}

Task<ResponseData> RequestMatch(std::string matchType, int cancellationId) {
  std::string region = Client().Region();
  if (region.ends_with("/*")) region.resize(region.size() - 2);
  return Server::Instance()->MatchCreateV2(ServerModel::Instance()->Token(), std::move(matchType),
                                           std::move(region), cancellationId);
}

std::string TextOf(const ResponseData& response, std::string_view key) {
  return TrimQuotation(response.GetResponseModelData(key));
}

// The popups close only after the alert has been awaited, so the player sees the reason before the
// screen beneath it goes.
Task<> ReportServerError(std::string messageKey) {
  co_await RelayNotices::Alert(LocaleUtil::ToLocale(messageKey), "서버 오류");
  PopupManager::Instance()->CloseAllPopup();
}

}  // namespace

// An empty name asks for a quick match, any other for that very room. The work goes on in
// JoinWhenConnected, which is not awaited, so this returns before the outcome is known.
void RelayServer::JoinMatch(std::string roomName) {
  _playingWithFriend = !roomName.empty();
  _joinName = roomName;
  _isJoinOnRenewedSession = false;
  JoinWhenConnected(std::move(roomName));
}

// Connects if need be, lets an earlier entry settle, then joins by name or at random.
// WaitUnlessLeft yields true when the player left meanwhile, and then nothing more is done; the
// test repeated after it tells an answer from a time-out.
Task<> RelayServer::JoinWhenConnected(std::string roomName) {
  if (!_isConnected && !co_await Connect(false)) co_return;
  if (_isJoiningRoom) co_return;
  // Set before the waits below, so that a second call arriving during them is turned away by the
  // check above.
  _isJoiningRoom = true;
  const auto isAnswered = [] { return Client().State() != EClientState::Joining; };
  if (co_await WaitUnlessLeft(isAnswered, ServiceAnswerSeconds)) co_return;
  if (!isAnswered()) co_return GiveUpOnService("JoinMatch");

  if (IsOnTheWayOut()) {
    Log::Warning(
        "[RelayServer] JoinMatch => NetworkClientStage is  or 'Disconnected'. try to join match "
        "again");
    // JoinMatch below starts this coroutine again, which would turn itself away if the flag were
    // still up.
    _isJoiningRoom = false;
    const auto isOut = [] { return Client().IsOffline(); };
    if (co_await WaitUnlessLeft(isOut, ServiceAnswerSeconds)) co_return;
    if (!isOut()) co_return GiveUpOnService("JoinMatch");
    JoinMatch(roomName);
    co_return;
  }
  if (roomName.empty()) {
    JoinRandomRoom(1);
    co_return;
  }
  // A refusal of an earlier join must not turn this one away.
  _errorProcessor.Clear();
  // The flag takes the client's word on whether the join was started. One that was not leaves the
  // flag down, so a later join can pass, and needs no watch.
  _isJoiningRoom = Client().JoinRoom(roomName);
  if (_isJoiningRoom) WatchEntry();
}

void RelayServer::JoinRandomRoom(int tryCount) {
  _errorProcessor.Clear();
  std::string filter;
  if (Match3Config::IsPvpMode()) {
    // The cast keeps the fraction: were the maximum 4, the first try would widen by 0.25, where
    // integer division would give 0 until the fourth.
    const double widening = static_cast<double>(tryCount) / MaxTryCountToPlayWithPerson;
    filter =
        GetMatchingTrophyRange(PlayerLevel())
            .ToFilter(PlayerTrophy(), widening, Statics::Instance()->GetMatchStaticVersionString());
  }
  _isJoiningRoom = Client().JoinRandomRoom(QuickMatchLobby(), std::move(filter));
  if (_isJoiningRoom) WatchEntry();
}

// Ranges are kept by level once found. A level that the table does not name gets a default range,
// which is not kept, so the table is read again at the next call.
MatchingRange RelayServer::GetMatchingTrophyRange(int level) {
  if (!_matchingTrophyRange.contains(level)) UpdateMatchingRange(level);
  const auto found = _matchingTrophyRange.find(level);
  return found == _matchingTrophyRange.end() ? MatchingRange{} : found->second;
}

void RelayServer::UpdateMatchingRange(int level) {
  const std::string table = StaticsExtensions::GetSystem(StaticSystem::KeyMatchingRange, "");
  if (const std::optional<MatchingRange> range = MatchingRange::Find(table, level)) {
    _matchingTrophyRange[level] = *range;
  }
}

// Whatever the code says, a failed search turns this player into the host: it opens a room for
// others to find.
void RelayServer::OnJoinRandomFailed(int code, const std::string& message) {
  _isJoiningRoom = false;
  CreateRandomRoom();
}

Task<> RelayServer::CreateRandomRoom() {
  // Compared again after the request. If the player left meanwhile, the answer belongs to a search
  // that is over, and the token id may already be a newer search's, so it is cleared only after
  // that check.
  const int departures = _departureCount;
  _taskCancelTokenId = TaskExtension::GenerateCancellationTokenId();
  const ResponseData response = co_await RequestMatch(MatchType(), _taskCancelTokenId);
  if (_departureCount != departures) co_return;
  _taskCancelTokenId = 0;
  // The search has nothing left to wait for: without its room nobody finds the player, and the
  // computer is offered only from a room. The requester has told the player why already.
  if (!response.Success) {
    LeaveRoom(true);
    PopupManager::Instance()->CloseAllPopup();
    co_return;
  }
  const std::string matchId = TextOf(response, "match_id");
  // A successful answer can still lack the id, which is to be the room's name. Here the player has
  // been told nothing yet, so FailRoomMaking shows the alert.
  if (matchId.empty()) {
    FailRoomMaking();
    co_return;
  }

  RoomOptions options{.Properties = GetDefaultRoomCustomProperties()};
  if (Match3Config::IsPvpMode()) {
    // These two values are what the filter in JoinRandomRoom is built from on the searching side.
    // They are named as lobby keys too, so that the lobby can match rooms by them.
    options.Properties.Set(LobbySqlFilterTypeTrophy, PlayerTrophy());
    options.Properties.Set(LobbySqlFilterTypeStatic,
                           Statics::Instance()->GetMatchStaticVersionString());
    options.LobbyKeys = {LobbySqlFilterTypeTrophy, LobbySqlFilterTypeStatic};
  }
  _errorProcessor.Clear();
  if (Client().CreateRoom(matchId, std::move(options), QuickMatchLobby())) {
    WatchEntry();
  } else {
    FailRoomMaking();
  }
}

// Runs while the host sits alone in its quick room. When a random wait runs out undisturbed, the
// player either searches again or is given the computer.
Task<> RelayServer::WaitAndFindNewRoom() {
  const int id = _waitForOpponentCancellationId = TaskExtension::GenerateCancellationTokenId();
  const bool wasCutShort = co_await TaskExtension::Delay(
      RandomUtil::GetInt(MinTimeToWaitForOpponent, MaxTimeToWaitForOpponent), id);
  // Whoever ends the wait takes its id, perhaps in the very frame in which it ran out.
  if (_waitForOpponentCancellationId != id) co_return;
  _waitForOpponentCancellationId = 0;
  if (wasCutShort) co_return;

  const int aiMaxLevel =
      StaticsExtensions::GetSystem(StaticSystem::AiMatchableMaxLevel, DefaultAiMatchableMaxLevel);
  // The count goes up first. Starting from 0 with a maximum of 3, the first two waits lead to a
  // new search and the third to the computer. A player above the level limit searches again each
  // time, however high the count.
  if (++_joinTryCount < MaxTryCountToPlayWithPerson || PlayerLevel() > aiMaxLevel) {
    LeaveAndSearchAgain();
    co_return;
  }
  // Read before leaving, since the room is gone afterwards. The name is the match id, under which
  // the match against the computer is then played.
  const std::string roomId = RelayNetwork::InRoom() ? Client().CurrentRoom()->Name : "";
  LeaveRoom(true);
  if (roomId.empty()) {
    RelayNotices::Alert(LocaleUtil::ToLocale("ERROR_UNKNOWN_PLZ_RETRY"));
  } else {
    GameManager::Instance()->PlayWithAi(roomId);
  }
}

// Leaves through the client itself and waits until it is back on the master server, from where the
// next room can be joined or made. With createsRoom set, the search is skipped and a room is
// opened at once.
Task<> RelayServer::LeaveAndSearchAgain(bool createsRoom) {
  EndPendingSteps();
  Client().LeaveRoom();
  const auto isOut = [] { return Client().State() == EClientState::ConnectedToMasterServer; };
  if (co_await WaitUnlessLeft(isOut, ServiceAnswerSeconds)) co_return;
  if (!isOut()) co_return GiveUpOnService("LeaveAndSearchAgain");
  if (createsRoom) {
    CreateRandomRoom();
  } else {
    JoinRandomRoom(_joinTryCount);
  }
}

// True means that the making is under way, not that the room stands: OnCreatedRoom tells that
// later. A second call during the making also gets true and starts nothing.
Task<bool> RelayServer::CreatePrivateRoom() {
  if ((!_isConnected || IsOnTheWayOut()) && !co_await Connect(false)) co_return false;
  if (_isTryingCreatingPrivateRoom) co_return true;
  _isTryingCreatingPrivateRoom = true;
  // The host never joins by name, and must not go on with the last match's flag.
  _playingWithFriend = true;

  const std::string friendType = Match3Config::IsPvpMode() ? "pvp_friend" : "coop_friend";
  // A tutorial asks for the ordinary type, "pvp" or "coop", though its room is private like a
  // friend's.
  const std::string matchType = TutorialManager::IsTutorial ? MatchType() : friendType;
  const int departures = _departureCount;
  const ResponseData response = co_await RequestMatch(matchType, -1);
  if (_departureCount != departures) co_return false;
  if (!response.Success) {
    LeaveRoom(true);
    ReportServerError(response.Message);
    co_return false;
  }

  const std::string matchId = TextOf(response, "match_id");
  // Hidden, so that a quick search does not land in it.
  RoomOptions options{.IsVisible = false, .Properties = GetDefaultRoomCustomProperties()};
  options.Properties.Set(CustomProperty::RoomNumber, TextOf(response, "match_num"));
  _errorProcessor.Clear();
  // An empty id stops the condition before the client is asked, and ends like a room the client
  // declined to make.
  if (!matchId.empty() && Client().CreateRoom(matchId, std::move(options), {matchType})) {
    WatchEntry();
    co_return true;
  }
  FailRoomMaking();
  co_return false;
}

// Makes a private room only to learn its name, the match id, and leaves it again. An empty string
// means that there is none, be it a failure, a departure or another call still at work.
Task<std::string> RelayServer::GetTmpRoomNumber() {
  if (_isCreatingTmpRoom) co_return "";
  // While this is up, OnCreatedRoom marks the temporary room instead of notifying observers. The
  // scope takes it down on every return.
  const ScopedFlag creating(_isCreatingTmpRoom);
  // Lowered before the creation, so that an earlier room's success is not taken for this one's.
  _tmpRoomCreated = false;
  if (!co_await CreatePrivateRoom()) co_return "";
  // The creation's own watch gives the room up when the service does not make it.
  if (co_await WaitUnlessLeft([this] { return _tmpRoomCreated; })) co_return "";
  std::string name = Client().CurrentRoom()->Name;
  LeaveRoom(true);
  co_return name;
}

void RelayServer::OnCreatedRoom() {
  // Reading the flag also lowers it, which is the answer that a private room's watch in
  // WaitForEntryAnswer waits for. A quick room, which never raised it, starts waiting for an
  // opponent.
  if (!std::exchange(_isTryingCreatingPrivateRoom, false)) {
    WaitAndFindNewRoom();
  } else if (_isCreatingTmpRoom) {
    _tmpRoomCreated = true;
  } else {
    ObserverManager::Instance()->Notify(EObserverKey::RelayOnCreatedPrivateRoom);
  }
}

void RelayServer::OnCreateRoomFailed(int code, const std::string& message) {
  Log::Warning("[RelayServer] OnCreateRoomFailed => code : {}, msg : {}", code, message);
  // A quick search's room refused is a search stopped as surely as a private room's.
  FailRoomMaking();
}

void RelayServer::FailRoomMaking() {
  LeaveRoom(true);
  RelayNotices::AlertAlone(LocaleUtil::ToLocale("ERROR_UNKNOWN_PLZ_RETRY"));
}

// The earlier watch is stopped first, or its time-out could give up the entry that has just begun.
// For a private room the flag must be up before this call, as the watch reads it at its start.
void RelayServer::WatchEntry() {
  _entryWatch.Stop();
  _entryWatch = WaitForEntryAnswer();
}

Task<> RelayServer::WaitForEntryAnswer() {
  // A friend's or a temporary room is waited for until it exists: a refusal of it is no answer
  // that the popup or the loading overlay above it goes on from.
  const bool isPrivate = _isTryingCreatingPrivateRoom;
  const auto isAnswered = [this, isPrivate] {
    return isPrivate ? !_isTryingCreatingPrivateRoom : Client().State() != EClientState::Joining;
  };
  if (co_await WaitUnlessLeft(isAnswered, ServiceAnswerSeconds) || isAnswered()) co_return;
  if (isPrivate) {
    RelayNotices::LogStatus("[RelayServer] The room service did not make the private room");
    FailRoomMaking();
  } else {
    GiveUpOnService("entry");
  }
}

// The step goes to the logs only; the player sees the same text whichever step went unanswered.
void RelayServer::GiveUpOnService(std::string_view step) {
  Log::Warning("[RelayServer] The room service did not answer ({}); the link is given up", step);
  RelayNotices::LogStatus(Format("[RelayServer] {0} => the room service did not answer", step));
  _isReadyForGame = false;
  LeaveRoom(true);
  RelayNotices::AlertAlone(LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS"));
}

}  // namespace Lumaris
