// The game's relay against the real room service, with a scripted game server and a second player
// that the test plays by hand.
#pragma once

#include <gmock/gmock.h>

#include "game/framework/config/VmGameConfig.h"
#include "game/match/Match3Config.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "main/EmbeddedRoomTransport.h"
#include "platform/rooms/RelayNetwork.h"
#include "realtime/RoomTestTools.h"
#include "support/FakeHttp.h"
#include "support/MatchTest.h"

namespace Lumaris {

/// Keeps what the game sends to the service.
struct TappedTransport : IRoomTransport {
  EmbeddedRoomTransport Link;
  std::vector<RoomMessage::ToService> Sent;
  bool LosesWelcome = false;
  /// The service cannot be reached: every link breaks as it opens.
  bool IsUnreachable = false;
  /// So many of the next links break as they open, before the service has heard a word.
  int OpensThatBreak = 0;
  /// So many of the next joins are lost with their links, after the service's welcome.
  int JoinsThatBreak = 0;
  /// What the service says, as this side hears it: false loses the message, and the link stays.
  std::function<bool(RoomMessage::ToClient&)> Hears;
  /// What this side hears next besides, as though the service had said it.
  std::vector<RoomMessage::ToClient> Injected;

  explicit TappedTransport(Backend::RoomService& service) : Link(service) {}
  void Open() override {
    _isCut = IsUnreachable || OpensThatBreak-- > 0;
    if (!_isCut) Link.Open();
  }
  void Close() override {
    _isCut = false;
    Link.Close();
  }
  Arrivals Receive(int waitMs, size_t mostBytes) override {
    if (std::exchange(_isCut, false)) return {.IsLost = true};
    Arrivals arrivals = Link.Receive(waitMs, mostBytes);
    std::erase_if(arrivals.Packets, [this](RoomPacket& packet) {
      RoomMessage::ToClient message = RoomMessage::DecodeToClient(packet).value();
      if (LosesWelcome && std::holds_alternative<RoomMessage::Welcome>(message)) return true;
      if (!Hears) return false;
      if (!Hears(message)) return true;
      packet = RoomMessage::EncodeToClient(message);
      return false;
    });
    for (const RoomMessage::ToClient& message : std::exchange(Injected, {})) {
      arrivals.Packets.push_back(RoomMessage::EncodeToClient(message));
    }
    return arrivals;
  }
  void Send(RoomPacket packet) override {
    Sent.push_back(RoomMessage::DecodeToService(packet).value());
    if (std::holds_alternative<RoomMessage::JoinRoom>(Sent.back()) && JoinsThatBreak-- > 0) {
      _isCut = true;
      return;
    }
    if (!IsUnreachable) Link.Send(std::move(packet));
  }

  template <typename Message>
  std::vector<Message> All() const {
    std::vector<Message> found;
    for (const auto& message : Sent) {
      if (const auto* wanted = std::get_if<Message>(&message)) found.push_back(*wanted);
    }
    return found;
  }

 private:
  bool _isCut = false;
};

class RelayTest : public MatchTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static RoomClient& Rooms() { return RelayNetwork::Client(); }
  /// How many requests to `path` have had `text` in their body.
  int CountRequests(std::string_view path, std::string_view text = "") const;

  /// Connects `peer`, with a good card unless the test has changed it.
  void ConnectPeer();
  /// The game hosts the friend's room "m1", which the peer has joined.
  void HostPeer();
  /// The peer hosts "theirs", which the game has joined.
  void JoinPeer();
  /// And the boards are built, without waves. The peer is actor 1 and master, the game actor 2.
  void PlayAsGuest(EGameType type = EGameType::Pvp);
  /// As the guest, with the waves going, against a peer or service whose every word may be
  /// logged as it is dropped: what counts is how the game goes on.
  void PlayAsGuestAgainstTheHostile();
  /// Runs until the game has dealt with it.
  void PeerSends(WireList payload, uint8_t code = RaiseEventIds::Match3CustomEvent);
  /// The peer, the master, announces itself as a master with its match built does, and then
  /// falls silent for as long as the room service waits before the game may take its role.
  void PeerFallsSilentAsMaster();

  Testing::FakeRoomHooks hooks;
  Backend::RoomService service{hooks};
  /// Hands out the match ids "m1", "m2" and so on, and agrees to everything else.
  Testing::FakeHttp* gameServer = nullptr;
  int matchCount = 0;
  bool refusesMatches = false;
  TappedTransport* link = nullptr;
  Testing::RecordingClient peer{"peer", std::make_unique<EmbeddedRoomTransport>(service)};
  Ref<RelayServer> relay;
};

}  // namespace Lumaris
