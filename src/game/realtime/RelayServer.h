// The game's one user of the room service, reached as `Server::Instance()->Relay`. It connects,
// finds or makes the match's room, holds both players' cards, keeps a master alive, and brings a
// dropped player back. Its bodies are in RelayServer.cpp and, by topic, RelayServer*.cpp.
#pragma once

#include <cmath>
#include <functional>
#include <map>

#include "base/Bytes.h"
#include "engine/lifetime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/realtime/OpponentHolds.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayErrorProcessor.h"
#include "game/realtime/events/RelayMatch3Events.h"
#include "game/realtime/sync/SyncEvents.h"
#include "protocol/MatchingRange.h"

namespace Lumaris {

struct Match3RejoinData;

class RelayServer : public Component, private IRoomListener {
 public:
  enum class RejoinResult { NotDefined = -1, Fail, Success, Retry };

  static constexpr int DelayForReceiveRejoinData = 10000;
  /// Far longer than an honest master takes to deal the boards and start the match after its
  /// wait for a refusal, over the slowest link played.
  static constexpr double StarterWaitSeconds = 15;
  /// How long the room service may take to answer an entry or a leaving, or to let a link go. It
  /// answers each at once, so this is far beyond any link played on; one that keeps its link and
  /// says nothing, or answers something else, is given up as a link that broke.
  static constexpr double ServiceAnswerSeconds = 10;
  /// The try that is the first with the full trophy window, or else goes to the computer.
  static constexpr int MaxTryCountToPlayWithPerson = 3;
  static constexpr int MinTimeToWaitForOpponent = 3000;
  static constexpr int MaxTimeToWaitForOpponent = 5000;

  PlayerInfo LocalPlayerInfo;
  PlayerInfo RemotePlayerInfo;
  RelayMatch3Events Match3Events;
  Lumaris::SyncEvents SyncEvents;

  /// The local card for group 0, the remote one for any other.
  PlayerInfo& GetPlayerInfoByGroup(int groupId) {
    return groupId == 0 ? LocalPlayerInfo : RemotePlayerInfo;
  }

  bool IsConnected() const { return _isConnected; }
  bool IsTryingConnectingToServer() const { return _isTryingConnectingToServer; }
  bool IsTryingCreatingPrivateRoom() const { return _isTryingCreatingPrivateRoom; }
  bool IsJoiningRoom() const { return _isJoiningRoom; }
  bool IsTryingReconnect() const { return _isTryingReconnect; }
  /// Both players are in the room and the match is about to start: too late to cancel.
  bool IsReadyForGame() const { return _isReadyForGame; }
  bool PlayingWithFriend() const { return _playingWithFriend; }
  /// The opponent has said that it built its match, or came back to take it from this side.
  bool OpponentMatch3LoadComplete() const { return _opponentMatch3LoadComplete; }
  /// The opponent has left the running match, and may come back.
  bool OpponentLeave() const { return _opponentLeave; }
  /// Gone, as this side saw: not only away when this side came back to the room before it.
  bool HasOpponentBeenSeenToLeave() const { return _opponentLeave && !_isOpponentPresumedAway; }
  /// The opponent's last going was its link breaking, not a leaving: it had said nothing in play
  /// for half a link's time-out before the service told of it, as a game that stood still says
  /// nothing.
  bool HasOpponentsLinkBroken() const { return _hasOpponentsLinkBroken; }
  /// The other player is away from the running match: it has left the room, or it has said
  /// nothing in play for a link's time-out while this side heard the service, as a game that
  /// stood still or lost its network says nothing, though its link is not yet let go.
  bool IsOpponentAway() const { return _opponentLeave || _isOpponentSilent; }
  /// The opponent is back and is owed the match's snapshot, or rebuilds from it: until it
  /// confirms, its board is the snapshot's, and nothing that it says of it counts here, its
  /// points neither, which come from before the snapshot.
  bool IsOfferingSnapshot() const { return _snapshotOffer.IsRunning() || _isHoldingMatch; }
  /// Back in the room and waiting for the match from the one who stayed, with none of its own.
  bool IsAwaitingMatch() const;
  /// This client's link broke in the match, which it holds, paused, until the rejoin has settled
  /// whose match goes on.
  bool IsMatchHeld() const { return _isMatchHeld; }
  /// The match was decided while this returner waited for it: the rejoin ends, and the claim at
  /// home tells what it came to.
  void EndRejoinAsDecided();
  /// The match that this client holds while it waits for the other's was decided, and its rejoin
  /// ends with it held: nothing the other sends after takes its place.
  void KeepHeldMatchAsDecided();
  /// The match's room, once both players have been in it.
  const std::string& CurrentRoomName() const { return _currentRoomName; }

  /// True once connected; false at once while another attempt runs.
  Task<bool> Connect(bool reconnect);
  /// Also gives up whatever matchmaking is under way.
  void LeaveRoom(bool disconnectToServer);

  /// Starts a quick match (an empty name), or joins a friend's room.
  void JoinMatch(std::string roomName);
  Task<bool> CreatePrivateRoom();
  /// A fresh match id, got by making a room and leaving it. Empty on failure.
  Task<std::string> GetTmpRoomNumber();

  /// The opponent's word of its build: built, or still under way.
  void OnOpponentSpokeOfItsBuild(bool built);
  void OnOpponentMatch3LoadCompleteByAiSystem();
  /// The opponent is still in the room but gone from the match, as one that never finished
  /// loading: it is treated as one that left, and its board is played here.
  void CountOpponentAsLeft();

  /// The opponent's pause or resume. A pause that it does not end itself ends after the longest
  /// that the rules ever hold a match, so that a silent or hostile peer cannot freeze it, and none
  /// is heeded once the opponent has held the match for as long as it may in all.
  void OnOpponentPaused(bool pause);
  /// The match stays paused for this client's own reason: a pause of the opponent's under way
  /// becomes this client's, which neither the opponent's resume nor its time-out ends.
  void KeepPauseAsOwn();

  /// Starts the heartbeat of a two-player match that has just been built.
  void CheckMasterStatus();
  void OnReceiveMasterStatus();
  /// The master has spawned, hit or healed an enemy of the match.
  void OnReceiveMastersEnemyWord();
  /// Whether what `actorNumber` sends may decide what only the master decides: it holds the role,
  /// or held it until this client took it over a moment ago and may not have heard so yet.
  bool SpeaksAsMaster(int actorNumber) const;

  /// True once the match runs again; false, and offline, when it cannot be rejoined. A run that a
  /// newer one replaces is stopped, and with it whoever awaits it, so only one of them settles.
  Task<bool> TryRejoin(std::string roomName);
  void OnReceiveMatch3CurrentStatus(ByteView snapshot);
  void OnReceiveRejoinComplete(bool complete);

  /// Between Base64 text and its bytes packed like a snapshot. Empty for malformed input.
  /// No flow calls them; they are kept for carrying a snapshot as text.
  static Bytes StringToByteZip(std::string_view base64);
  static std::string ByteZipToString(ByteView packed);

 private:
  void OnEnable() override;
  void OnDisable() override;

  // The connection and the room.
  void OnConnectedToMaster() override;
  void OnDisconnected(EDisconnectCause cause) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnPlayerEnteredRoom(const RoomPlayer& player) override;
  void OnPlayerLeftRoom(const RoomPlayer& player) override;
  void OnTakenOutOfRoom() override;
  /// The opponent left the room: the backend is told so, with its user id.
  void MarkOpponentLeft(const std::string& userId);
  /// The opponent counts as gone from the match here, and the player is told; `leftRoomId` names
  /// it where it has left the room, as the service said.
  void MarkOpponentGone(const std::string* leftRoomId);
  void OnRoomPropertiesUpdate(const WireTable& changes, int sender) override;
  void OnEvent(const RoomEvent& event) override;
  /// The other player has just shown that it is there.
  void NoteOpponentHeard();
  /// Once a frame, after what came has been delivered: tells the player that the other has gone
  /// silent in play for a link's time-out, before the service lets its link go, which the network
  /// library does only at a resend that finds it silent that long, 5 to 10 s into the silence.
  void WatchOpponentsSilence();
  void OnInstantiated(const std::string& templateName) override;
  void OnErrorInfo(const std::string& info) override;
  void OnNetworkStatusChanged(bool isConnected);
  Task<> InterruptMatch();
  Task<> MeetHost();
  Task<> MeetGuest();
  bool AcceptOpponent(const RoomPlayer& opponent);
  void PrepareMatch();
  /// Until the master has had the match started on this client, or has let
  /// `StarterWaitSeconds` go by without it: then the room is given up as if its other player had
  /// left it, for once both are in, the player can no longer cancel the search.
  Task<> WaitForStarter();
  void OnOpponentGoneBeforeMatch(bool searchesAnew);
  bool LeaveIfJoinRefused();
  void TakeActorNumbers();
  void EndPendingSteps();
  /// These two give true if the room or the connection was given up meanwhile.
  Task<bool> WaitUnlessLeft(std::function<bool()> condition, double maxSeconds = INFINITY);
  Task<bool> DelayUnlessLeft(int milliseconds);
  Task<> RenewRefusedSession();

  // Matchmaking.
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  Task<> JoinWhenConnected(std::string roomName);
  void JoinRandomRoom(int tryCount);
  Task<> CreateRandomRoom();
  Task<> WaitAndFindNewRoom();
  /// With `createsRoom`, it opens a room of its own rather than search the lobby, where the room
  /// that it left may still be found.
  Task<> LeaveAndSearchAgain(bool createsRoom = false);
  /// The room that a search or a friend's match was to be made in is not made: the player is told
  /// and taken home.
  void FailRoomMaking();
  /// Gives the service `ServiceAnswerSeconds` to answer the entry just asked for.
  void WatchEntry();
  Task<> WaitForEntryAnswer();
  /// The service kept its link but not its word: outside a match, as when the link breaks.
  void GiveUpOnService(std::string_view step);
  MatchingRange GetMatchingTrophyRange(int level);
  /// Reads the level's window from the system sheet; a level without one is left out.
  void UpdateMatchingRange(int level);

  Task<> EndOpponentPause();

  // The master's heartbeat.
  void OnMasterClientSwitched(const RoomPlayer& master) override;
  Routine CheckMasterStatusRoutine();

  // Coming back to a match.
  Task<bool> RunRejoin(std::string roomName);
  Task<RejoinResult> Reconnect(std::string roomName);
  void OnRejoinRefused(int code, const std::string& message);
  /// Back in a kept room, alone and with no match of its own: the other player may hold it.
  Task<> WaitForPartner();
  /// The rejoin under way may try once more after this attempt.
  bool HasRejoinTryLeft() const;
  /// In the room again, and the attempt has no answer yet.
  bool IsAwaitingSnapshot() const;
  Task<> WaitForSnapshot();
  Task<> RebuildMatch(std::shared_ptr<Match3RejoinData> snapshot);
  /// Only the first result of an attempt counts.
  void EndRejoinAttempt(RejoinResult result);
  void AbandonRejoin();
  /// The link broke in the match: it is paused here until the player is back in the room.
  void HoldMatchForRejoin();
  /// Back in a room that the other player has not returned to: this side is the one who stayed.
  void GoOnWithHeldMatch();
  /// Sets the match going again, unless a surrender's alert holds it.
  void ResumeMatch(bool tellPeer);
  /// Tells the player that the other is not there, unless the other is back by then.
  Task<> TellOfAbsenceUnlessBack();
  Task<> TryRejoinWhenNetworkAvailable(std::string alertKey, bool hasBeenReady);
  /// Tells the player that the match is held for the link's return, and ends true once they have
  /// taken that in and the network is back; false, with the match let go, where it ended meanwhile.
  Task<bool> AwaitTheWayBack(std::string alertKey, bool waitsForTheNetwork);

  // Letting the opponent come back.
  void OnOpponentReturned(const RoomPlayer& opponent);
  /// Both matches stand at their start, as when the links broke while they were built: each says
  /// its build again, and they begin together, as with no break. A returner that says nothing
  /// awaits this side's snapshot instead.
  Task<> MeetReturnerAtTheStart();
  /// The returner's side of it: the held match goes on to its start, once the other has said its
  /// build since this side came back.
  bool CanGoOnWithHeldStart() const;
  void GoOnWithHeldStart();
  Task<> SendMatch3CurrentStatus();
  /// False if the match was not held for the opponent's return.
  bool ReleaseHeldMatch();

  RelayErrorProcessor _errorProcessor;
  Subscription _polling;
  Subscription _networkStatus;
  bool _isConnected = false;
  bool _isTryingConnectingToServer = false;
  bool _isTryingReconnect = false;
  bool _isJoiningRoom = false;
  bool _isReadyForGame = false;
  bool _opponentMatch3LoadComplete = false;
  bool _opponentLeave = false;
  /// This side came back to the room before the other, who is counted as gone until it is back.
  bool _isOpponentPresumedAway = false;
  /// The other has said how its build stands since the rejoin began, on either side.
  bool _hasOpponentSpokenOfItsBuild = false;
  /// When the other player was last heard in the room, on the clock of the frames, which a stall
  /// of this game's own moves on by no more than a frame's longest.
  double _opponentHeardAt = 0;
  bool _hasOpponentsLinkBroken = false;
  /// Since when the other's silence counts, on the same clock: from the last frame that could not
  /// weigh it, as before play, in a pause or a rejoin.
  double _opponentWatchedFrom = 0;
  /// The player has been told that the other is away by its silence, and the room still holds it.
  bool _isOpponentSilent = false;
  std::string _currentRoomName;
  /// Connects that have timed out in this run; each lengthens the next one's wait.
  int _retryCountByBadNetwork = 0;
  /// Grows whenever the link to the service breaks without this client having closed it.
  int _linkLossCount = 0;
  /// Grows whenever a room or connection is given up. Steps begun before that go no further.
  int _departureCount = 0;

  bool _playingWithFriend = false;
  /// The room that the player's last search or invitation asked for; empty for a quick match.
  std::string _joinName;
  /// The join under way is the one tried again once the refused session was renewed.
  bool _isJoinOnRenewedSession = false;
  bool _isTryingCreatingPrivateRoom = false;
  bool _isCreatingTmpRoom = false;
  bool _tmpRoomCreated = false;
  int _joinTryCount = 1;
  /// Cancellation ids, each 0 outside its wait: ids are reused from one match to the next.
  int _taskCancelTokenId = 0;
  int _waitForOpponentCancellationId = 0;
  std::map<int, MatchingRange> _matchingTrophyRange;

  Task<> _masterStatusCheckRoutine;
  double _masterStatusCheckLastTime = 0;
  /// When the master last moved an enemy of the match, or the heartbeat began.
  double _mastersEnemyWordAt = 0;
  /// When this client last took the master's role over from the other.
  double _masterTakenOverAt = -1e9;

  // The room name, the answer and the snapshot's time-out live in these tasks, which stop
  // cleanly with their owner, where stored callbacks and cancellation ids could outlive a run.
  Task<bool> _rejoinRun;
  Task<RejoinResult> _rejoinAttempt;
  RejoinResult _rejoinResult = RejoinResult::NotDefined;
  /// Failed attempts of the run under way since it last started over.
  int _rejoinRetries = 0;
  /// The attempt's link is on its way, and the service has not yet answered its rejoin.
  bool _isRejoinUnanswered = false;
  /// That link broke before the answer.
  bool _hasRejoinLinkBroken = false;
  /// The attempt failed only because the service has not yet noticed that this player dropped.
  bool _isStillCountedActive = false;
  /// The snapshot came before this client was ready for it: a new run begins, as after a refusal.
  bool _startsOver = false;
  /// What the next attempt must wait for after a lost connection: the player, then the network.
  Task<> _rejoinPause;
  bool _readyForReceiveCurrentStatusOnRejoin = false;
  Task<> _partnerWait;
  Task<> _absenceNotice;
  Task<> _snapshotWait;
  Task<> _starterWait;
  Task<> _entryWatch;
  Task<> _rebuild;
  bool _isRebuilding = false;
  /// The match of a broken link is held, paused, for a rejoin.
  bool _isMatchHeld = false;

  Task<> _opponentPause;
  OpponentHolds _opponentHolds;
  Task<> _snapshotOffer;
  Task<> _startMeeting;
  /// The match is paused behind the loading overlay for the opponent's return.
  bool _isHoldingMatch = false;
};

}  // namespace Lumaris
