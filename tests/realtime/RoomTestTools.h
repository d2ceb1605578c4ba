// A game server that agrees to everything until told otherwise, and a client that writes down
// what it hears.
#pragma once

#include <fmt/core.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "backend/rooms/EnetRoomServer.h"
#include "backend/rooms/RoomHooks.h"
#include "base/Enum.h"
#include "platform/rooms/EnetRoomTransport.h"
#include "platform/rooms/RoomClient.h"

namespace Velmora::Testing {

using Lines = std::vector<std::string>;

struct FakeRoomHooks : Backend::IRoomHooks {
  static constexpr const char* BadToken = "forged";

  int CreateResult = 0;
  int JoinResult = 0;
  int EventResult = 0;
  Lines Calls;
  /// Who went from which room, as "room user".
  Lines Departures;
  /// How long each user's link had been silent when it last went, by the service.
  std::map<std::string, int64_t> Silences;
  std::vector<WireList> Checks;
  /// How often the game server was told that a player plays on after a check or a return.
  size_t Playing = 0;
  /// What the game server has to tell of players that went to another match.
  std::vector<Backend::RoomWithdrawal> Withdrawals;
  /// What the game server does while it deals with a check, before it answers.
  std::function<void()> WhileChecking;

  bool Authenticate(const std::string&, const std::string& token) override {
    return !token.empty() && token != BadToken;
  }
  int OnRoomCreated(const Backend::RoomHookCall& call) override {
    Calls.push_back(fmt::format("create {} {} {}", call.MatchId, call.UserId, call.Lobby));
    return CreateResult;
  }
  int OnRoomJoined(const Backend::RoomHookCall& call, bool isRejoin) override {
    Calls.push_back(fmt::format("{}join {} {}", isRejoin ? "re" : "", call.MatchId, call.UserId));
    return JoinResult;
  }
  int OnRoomLeft(const Backend::RoomHookCall& call) override {
    Departures.push_back(fmt::format("{} {}", call.MatchId, call.UserId));
    Silences[call.UserId] = call.SilentMs;
    return 0;
  }
  void OnPlaying(const Backend::RoomHookCall&) override { ++Playing; }
  int OnEvent(const Backend::RoomHookCall&, uint8_t, const WireList& payload) override {
    Checks.push_back(payload);
    if (WhileChecking) WhileChecking();
    return EventResult;
  }
  int OnRoomClosed(const std::string& matchId) override {
    Calls.push_back("close " + matchId);
    return 0;
  }
  std::vector<Backend::RoomWithdrawal> TakeWithdrawals() override {
    return std::exchange(Withdrawals, {});
  }
};

/// Serves the service whenever its client waits, so that one thread can play both ends.
class ServedTransport : public IRoomTransport {
 public:
  explicit ServedTransport(Backend::EnetRoomServer& server)
      : _server(server), _link(MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", server.Port()))) {}

  void Open() override { _link->Open(); }
  void Close() override { _link->Close(); }
  void Send(RoomPacket packet) override { _link->Send(std::move(packet)); }
  Arrivals Receive(int waitMs, size_t mostBytes) override {
    _server.Poll(0);
    return _link->Receive(std::min(waitMs, 1), mostBytes);
  }

 private:
  Backend::EnetRoomServer& _server;
  std::unique_ptr<IRoomTransport> _link;
};

class RecordingClient : public RoomClient, private IRoomListener {
 public:
  std::vector<RoomEvent> Events;

  RecordingClient(const std::string& userId, std::unique_ptr<IRoomTransport> transport,
                  LinkDelay delay = {}) {
    Identity = {"1", userId, "token", "Nick " + userId, {{"level", 3}}};
    SetTransport(std::move(transport), delay);
    AddListener(this);
  }

  /// What it has heard since it was last asked.
  Lines Heard() { return std::exchange(_heard, {}); }

 private:
  template <typename... Args>
  void Note(fmt::format_string<Args...> format, Args&&... args) {
    _heard.push_back(fmt::format(format, std::forward<Args>(args)...));
  }

  void OnConnectedToMaster() override { Note("connected"); }
  void OnDisconnected(EDisconnectCause cause) override { Note("disconnected {}", EnumName(cause)); }
  void OnCreatedRoom() override { Note("created"); }
  void OnCreateRoomFailed(int code, const std::string&) override { Note("no create {}", code); }
  void OnJoinedRoom() override { Note("joined {} as {}", CurrentRoom()->Name, LocalActorNumber()); }
  void OnJoinRoomFailed(int code, const std::string&) override { Note("no join {}", code); }
  void OnJoinRandomFailed(int code, const std::string&) override { Note("no match {}", code); }
  void OnLeftRoom() override { Note("left"); }
  void OnPlayerEnteredRoom(const RoomPlayer& player) override { Note("{} in", player.UserId); }
  void OnPlayerLeftRoom(const RoomPlayer& player) override { Note("{} out", player.UserId); }
  void OnMasterClientSwitched(const RoomPlayer& to) override { Note("master {}", to.UserId); }
  void OnRoomPropertiesUpdate(const WireTable& changes, int) override {
    Note("set {}", changes.size());
  }
  void OnInstantiated(const std::string& name) override { Note("object {}", name); }
  void OnErrorInfo(const std::string& info) override {
    Note("{}", info.substr(info.find("ResultCode")));
  }
  void OnEvent(const RoomEvent& event) override {
    Note("event {} from {}", event.Code, event.Sender);
    Events.push_back(event);
  }

  Lines _heard;
};

/// Names each case of a test whose parameter is an enum's value after that value.
inline constexpr auto NamedAfterItsValue = [](const auto& info) {
  return std::string(EnumName(info.param));
};

}  // namespace Velmora::Testing
