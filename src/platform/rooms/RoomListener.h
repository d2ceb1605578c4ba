// What the room client reports. Calls come from `RoomClient::Poll`, never from inside the
// operation that caused them.
#pragma once

#include "protocol/RoomTypes.h"

namespace Velmora {

enum class EDisconnectCause { ByClientLogic, ConnectionLost, AuthenticationFailed, ProtocolError };

class IRoomListener {
 public:
  virtual ~IRoomListener() = default;

  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(EDisconnectCause cause) {}

  /// `OnJoinedRoom` follows.
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(int code, const std::string& message) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(int code, const std::string& message) {}
  virtual void OnJoinRandomFailed(int code, const std::string& message) {}
  virtual void OnLeftRoom() {}
  /// The service took this client out of its room unasked, as it does a player whose account has
  /// gone on to another match: the client is in no room from here on.
  virtual void OnTakenOutOfRoom() {}

  virtual void OnPlayerEnteredRoom(const RoomPlayer& player) {}
  virtual void OnPlayerLeftRoom(const RoomPlayer& player) {}
  virtual void OnMasterClientSwitched(const RoomPlayer& master) {}
  /// `sender` is the actor number of the client that wrote them.
  virtual void OnRoomPropertiesUpdate(const WireTable& changes, int sender) {}
  virtual void OnEvent(const RoomEvent& event) {}
  virtual void OnInstantiated(const std::string& templateName) {}
  virtual void OnErrorInfo(const std::string& info) {}
};

}  // namespace Velmora
