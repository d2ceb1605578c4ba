// A bare link to the room service from a chosen loopback address, for tests that must do exactly
// what a hostile or a flooding client would: it says what it is told and hears what it is sent.
#pragma once

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/Bzip2.h"
#include "base/WireCodec.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "protocol/RejoinSnapshot.h"
#include "protocol/RoomMessages.h"

namespace Velmora::Testing {

/// A snapshot of the boards of these actors, empty boards of `cells` cells, packed as the one who
/// stayed packs it.
inline Bytes SnapshotOf(const std::vector<int>& actors, int cells = RejoinSnapshot::CellCount) {
  RejoinSnapshot data;
  std::string board;
  for (int cell = 0; cell < cells; ++cell) board += "0,";
  for (const int actor : actors) {
    for (RejoinSnapshot::Texts* texts : {&data.BlockData, &data.ObstacleData, &data.PointData,
                                         &data.EnemyData, &data.LineAnchors, &data.LineTracers}) {
      (*texts)[actor] = texts == &data.BlockData ? board : "0,";
    }
    data.SkillData[actor] = {{1, ""}};
    data.RandomBlockDataTick[actor] = {0};
    data.BlockIdTick.emplace_back(RejoinSnapshot::BoardColumns, 0);
  }
  return Bzip2::Compress(WireCodec::Encode(data), RejoinSnapshot::CompressionBlockSize);
}

/// The options of a match's room as the game makes it: the room tells the kind of match, which
/// the game server checks against the match that it made.
inline RoomOptions MatchRoom(bool isCoop, RoomOptions options = {}) {
  options.Properties.Set(MatchRules::GameTypeKey,
                         isCoop ? MatchRules::CoOpGameType : MatchRules::VersusGameType);
  return options;
}

/// A link from a chosen loopback address that says what it is told, hears what it is sent, and
/// drops without a goodbye. A deaf one no longer reads or acknowledges anything.
class BarePeer {
 public:
  BarePeer(uint16_t port, const std::string& from) {
    ENetAddress own{};
    enet_address_set_host(&own, from.c_str());
    _host = enet_host_create(&own, 1, 1, 0, 0);
    if (!_host) throw std::runtime_error("cannot open a link from " + from);
    Connect(port);
    if (!_peer) throw std::runtime_error("cannot open a link from " + from);
  }
  ~BarePeer() {
    Acknowledgements().erase(_host);
    enet_host_destroy(_host);
  }
  BarePeer(const BarePeer&) = delete;
  BarePeer& operator=(const BarePeer&) = delete;

  /// A new link from the same socket, in place of the last.
  void Connect(uint16_t port) {
    if (_peer) enet_peer_reset(_peer);
    ENetAddress service{.port = port};
    enet_address_set_host(&service, "127.0.0.1");
    _peer = enet_host_connect(_host, &service, 1, 0);
    if (_peer && _timeoutMs) enet_peer_timeout(_peer, 0, _timeoutMs, _timeoutMs);
    IsConnected = IsLost = IsWelcome = false;
    enet_host_flush(_host);
  }

  /// Its link breaks once the service leaves what it sent unacknowledged this long, rather than
  /// after ENet's 5 to 30 s.
  void SetTimeout(uint32_t milliseconds) {
    _timeoutMs = milliseconds;
    if (_peer) enet_peer_timeout(_peer, 0, _timeoutMs, _timeoutMs);
  }

  /// Numbers what it says next as if a packet had gone before it, which never comes: the service's
  /// end holds all that it says after it, waiting for that one.
  void LeaveAGap() { ++_peer->channels[0].outgoingReliableSequenceNumber; }

  /// Unflushed, it goes out with whatever is said next.
  void Say(const RoomMessage::ToService& message, bool isFlushed = true) {
    const RoomPacket bytes = RoomMessage::EncodeToService(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(_peer, 0, packet) < 0) enet_packet_destroy(packet);
    if (isFlushed) enet_host_flush(_host);
  }

  /// Takes in all that has come: into `Heard`, or, for a link that hears much, to `hear`.
  void Serve(const std::function<void(const RoomMessage::ToClient&)>& hear = nullptr) {
    ENetEvent event{};
    while (!IsDeaf && enet_host_service(_host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) IsConnected = true;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) IsLost = true;
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      RoomMessage::ToClient message =
          RoomMessage::DecodeToClient({event.packet->data, event.packet->dataLength}).value();
      enet_packet_destroy(event.packet);
      if (const auto* welcome = std::get_if<RoomMessage::Welcome>(&message))
        IsWelcome = welcome->IsAuthenticated;
      if (hear)
        hear(message);
      else
        Heard.push_back(std::move(message));
    }
  }

  void Drop() { enet_peer_disconnect(_peer, 0); }
  /// Leaves as a client does: once all that it said has been acknowledged.
  void SayGoodbye() {
    enet_peer_disconnect_later(_peer, RoomGoodbyeCode);
    enet_host_flush(_host);
  }

  /// Begins `count` packets of `length` bytes each, as ENet sends a large one in pieces, and sends
  /// nothing more of any of them.
  void BeginPackets(size_t count, uint32_t length) {
    const uint16_t header = htons(static_cast<uint16_t>(
        _peer->outgoingPeerID | _peer->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
    std::vector<uint8_t> datagram;
    const auto flush = [&] {
      ENetBuffer buffer{.data = datagram.data(), .dataLength = datagram.size()};
      if (datagram.size() > sizeof header)
        enet_socket_send(_host->socket, &_peer->address, &buffer, 1);
      datagram.assign(reinterpret_cast<const uint8_t*>(&header),
                      reinterpret_cast<const uint8_t*>(&header) + sizeof header);
    };
    flush();
    for (size_t index = 0; index < count; ++index) {
      const uint16_t sequence = htons(++_peer->channels[0].outgoingReliableSequenceNumber);
      ENetProtocolSendFragment piece{};
      piece.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) |
                             static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
      piece.header.reliableSequenceNumber = sequence;
      piece.startSequenceNumber = sequence;
      piece.dataLength = htons(1);
      piece.fragmentCount = htonl(2);
      piece.totalLength = htonl(length);
      const auto* bytes = reinterpret_cast<const uint8_t*>(&piece);
      datagram.insert(datagram.end(), bytes, bytes + sizeof piece);
      datagram.push_back(0);
      if (datagram.size() + sizeof piece + 1 > ENET_HOST_DEFAULT_MTU - 100) flush();
    }
    flush();
  }

  /// Sends `count` empty packets, unreliable or reliable, numbered after a reliable one that it
  /// never sends, as many to a datagram as fit: ENet holds them until that one comes.
  void SayAheadOfAGap(size_t count, bool isReliable) {
    // A datagram that asks for acknowledgements tells when it was sent, else ENet reads no more
    // of it after its first such packet.
    const uint16_t header[] = {
        htons(static_cast<uint16_t>(_peer->outgoingPeerID |
                                    _peer->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT |
                                    ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)),
        htons(1)};
    const auto gap = static_cast<uint16_t>(_peer->channels[0].outgoingReliableSequenceNumber + 1);
    std::vector<uint8_t> datagram;
    const auto flush = [&] {
      ENetBuffer buffer{.data = datagram.data(), .dataLength = datagram.size()};
      if (datagram.size() > sizeof header)
        enet_socket_send(_host->socket, &_peer->address, &buffer, 1);
      datagram.assign(reinterpret_cast<const uint8_t*>(header),
                      reinterpret_cast<const uint8_t*>(header) + sizeof header);
    };
    flush();
    for (size_t index = 0; index < count; ++index) {
      ENetProtocol command{};
      size_t size = sizeof command.sendUnreliable;
      if (isReliable) {
        command.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) |
                                 static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
        command.header.reliableSequenceNumber = htons(static_cast<uint16_t>(gap + ++_aheadSent));
        size = sizeof command.sendReliable;
      } else {
        command.header.command = ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE;
        command.header.reliableSequenceNumber = htons(gap);
        command.sendUnreliable.unreliableSequenceNumber = htons(++_aheadSent);
      }
      if (datagram.size() + size > ENET_HOST_DEFAULT_MTU - 100) flush();
      const auto* bytes = reinterpret_cast<const uint8_t*>(&command);
      datagram.insert(datagram.end(), bytes, bytes + size);
    }
    flush();
  }

  /// Sends one datagram of `commands`, already laid out as the wire has them, under this link's
  /// header with a sent time, as a peer that writes its own datagrams would.
  void SendDatagram(const std::vector<uint8_t>& commands) {
    const uint16_t header[] = {
        htons(static_cast<uint16_t>(_peer->outgoingPeerID |
                                    _peer->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT |
                                    ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)),
        htons(1)};
    ENetBuffer buffers[] = {
        {.data = const_cast<uint16_t*>(header), .dataLength = sizeof header},
        {.data = const_cast<uint8_t*>(commands.data()), .dataLength = commands.size()}};
    enet_socket_send(_host->socket, &_peer->address, buffers, 2);
  }

  /// The number of the next reliable packet it sends, taken so that ENet's own sends go on after
  /// it; with `isTaken` false, the last one taken.
  uint16_t NextReliable(bool isTaken = true) {
    uint16_t& number = _peer->channels[0].outgoingReliableSequenceNumber;
    return isTaken ? ++number : number;
  }

  /// From here on, counts the acknowledgements that come to it, in `AcknowledgementsHeard`.
  void CountAcknowledgements() {
    Acknowledgements()[_host] = 0;
    _host->intercept = [](ENetHost* host, ENetEvent*) {
      const uint8_t* data = host->receivedData;
      const size_t length = host->receivedDataLength;
      if (length < 2) return 0;
      size_t at = (data[0] << 8 & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
      while (at + sizeof(ENetProtocolCommandHeader) <= length) {
        const uint8_t number = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        const size_t size =
            number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
        if (size == 0 || at + size > length) break;
        ENetProtocol command{};
        std::memcpy(&command, data + at, size);
        if (number == ENET_PROTOCOL_COMMAND_ACKNOWLEDGE) ++Acknowledgements()[host];
        size_t dataLength = 0;
        if (number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE)
          dataLength = ntohs(command.sendReliable.dataLength);
        else if (number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT)
          dataLength = ntohs(command.sendFragment.dataLength);
        else if (number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE)
          dataLength = ntohs(command.sendUnreliable.dataLength);
        else if (number == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED)
          dataLength = ntohs(command.sendUnsequenced.dataLength);
        at += size + dataLength;
      }
      return 0;
    };
  }
  size_t AcknowledgementsHeard() const { return Acknowledgements()[_host]; }

  /// Its ENet holds back some of what it was told to say, for want of acknowledgements.
  bool IsHoldingBack() const { return !enet_list_empty(&_peer->outgoingCommands); }

  /// All that it was told to say has been acknowledged.
  bool HasSaidAll() const {
    return enet_list_empty(&_peer->outgoingCommands) &&
           enet_list_empty(&_peer->sentReliableCommands);
  }

  template <typename Message>
  bool HasHeard(const std::function<bool(const Message&)>& test = nullptr) const {
    return std::ranges::any_of(Heard, [&](const RoomMessage::ToClient& each) {
      const auto* message = std::get_if<Message>(&each);
      return message && (!test || test(*message));
    });
  }

  bool IsLetIn() const {
    return HasHeard<RoomMessage::Welcome>(
        [](const RoomMessage::Welcome& welcome) { return welcome.IsAuthenticated; });
  }

  bool IsConnected = false;
  bool IsLost = false;
  /// The service's last word of welcome let it in.
  bool IsWelcome = false;
  bool IsDeaf = false;
  std::vector<RoomMessage::ToClient> Heard;

 private:
  /// By host, of those that count them.
  static std::map<const ENetHost*, size_t>& Acknowledgements() {
    static std::map<const ENetHost*, size_t> counted;
    return counted;
  }

  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
  /// ENet's own when 0.
  uint32_t _timeoutMs = 0;
  /// Packets sent ahead of a gap so far.
  uint16_t _aheadSent = 0;
};

}  // namespace Velmora::Testing
