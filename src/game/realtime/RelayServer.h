// The game's one user of the room service, reached as `Server::Instance()->Relay`. It connects,
// finds or makes the match's room, holds both players' cards, keeps a master alive, and brings a
// dropped player back. Its bodies are in RelayServer.cpp and, by topic, RelayServer*.cpp.
#pragma once

#include <map>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayErrorProcessor.h"
#include "game/realtime/events/RelayMatch3Events.h"
#include "game/realtime/sync/SyncEvents.h"

namespace Lumaris {

class RelayServer : public Component, private IRoomListener {
 public:
  enum class RejoinResult { NotDefined = -1, Fail, Success, Retry };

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
  bool OpponentMatch3LoadComplete() const { return _opponentMatch3LoadComplete; }
  /// The opponent has left the running match, and may come back.
  bool OpponentLeave() const { return _opponentLeave; }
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

  void OnOpponentMatch3LoadComplete() { _opponentMatch3LoadComplete = true; }
  void OnOpponentMatch3LoadCompleteByAiSystem();

  /// Starts the heartbeat of a two-player match that has just been built.
  void CheckMasterStatus();

  /// True once the match runs again.
  Task<bool> TryRejoin(std::string roomName);

 private:
  bool _isConnected = false;
  bool _isTryingConnectingToServer = false;
  bool _isTryingCreatingPrivateRoom = false;
  bool _isJoiningRoom = false;
  bool _isTryingReconnect = false;
  bool _isReadyForGame = false;
  bool _playingWithFriend = false;
  bool _opponentMatch3LoadComplete = false;
  bool _opponentLeave = false;
  std::string _currentRoomName;
};

}  // namespace Lumaris
