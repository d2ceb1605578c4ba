#include "backend/rooms/EnetRoomServer.h"

#include <enet/enet.h>
#include <fmt/core.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

#include "backend/Bucket.h"
#include "backend/FairShare.h"
#include "backend/ThrottledLog.h"
#include "base/ClockStep.h"
#include "base/Log.h"
#include "base/ScopeGuard.h"

namespace Velmora::Backend {
namespace {

/// Beyond the peers, places for handshakes under way. Once fewer than `MinFreePlaces` are left,
/// handshakes of the ports and networks that have begun the most of late give theirs up (see
/// `FreePlaces`), so that a newcomer always finds one and a flood of handshakes ends its own.
constexpr size_t SparePlaces = 32;
constexpr size_t MinFreePlaces = 8;
/// How long a handshake begun counts against its address and port and its network, fading as it
/// goes: a flood of links opened and left at once, from one network or many, begins some every
/// second from each, and a newcomer one, so its handshake makes way after theirs however many
/// networks they come from.
constexpr double HandshakeMemorySeconds = 5;
/// The networks, and the addresses and ports, whose handshakes are weighed so at once; one past
/// it ranks as never seen.
constexpr size_t MaxHandshakeSources = 4096;

/// The handshakes begun of late by each of `Key`, each fading over `HandshakeMemorySeconds`.
template <typename Key>
class HandshakesBegun {
 public:
  void Count(const Key& key, double now) {
    // Once a second at most, which a flood of new keys past the bound cannot hasten.
    if (now - _sweptAt >= 1) {
      _sweptAt = now;
      std::erase_if(_begun, [now](const auto& each) { return each.second.AsOf(now) < 0.1; });
    }
    auto found = _begun.find(key);
    if (found == _begun.end()) {
      if (_begun.size() >= MaxHandshakeSources) return;
      found = _begun.emplace(key, Faded{}).first;
    }
    found->second = {found->second.AsOf(now) + 1, std::max(now, found->second.At)};
  }

  /// One more for each doubling, so that those within about twice as many as each other are as
  /// costly, and which of a flood's networks began one last is no matter. One begun, fading, is
  /// as none: a player's handshake just begun ranks with those begun a moment before it, which
  /// are older, rather than above them.
  int TierOf(const Key& key, double now) const {
    const auto found = _begun.find(key);
    const double begun = found == _begun.end() ? 0 : found->second.AsOf(now);
    return begun < 1.5 ? 0 : static_cast<int>(std::log2(begun + 0.5));
  }

 private:
  struct Faded {
    double Count = 0;
    double At = 0;
    double AsOf(double now) const {
      return Count * std::exp(-std::max(0.0, now - At) / HandshakeMemorySeconds);
    }
  };
  std::map<Key, Faded> _begun;
  double _sweptAt = 0;
};

constexpr size_t ChannelCount = 1;
// ENet never acknowledges a packet above its limit, and its sender goes on until it times out.
// Above the protocol's own limit, the service sees the packet and drops the sender at once.
constexpr size_t MaxAssembledSize = 2 * MaxRoomPacketSize;
/// How long a peer that has just connected may take to say hello before it counts as silent, when
/// a place is to be freed: a client says it as soon as its link is up, and on a slow, lossy link
/// that takes a round trip and a resend or two. Until then it ranks with the roomless, by when it
/// came, so that newcomers that arrive together do not push each other out, though after any
/// that has been in no room for longer than this (see `EWayIn`).
constexpr double HelloGraceSeconds = 2;

/// What is handed to ENet for one peer at a time. The rest waits in the service's own queue,
/// from which the sends of a peer that is cut off can still be taken back: ENet numbers a reliable
/// packet as it is queued, and could not send the ones after a packet taken out of its queue.
constexpr size_t LinkWindowBytes = MaxRoomPacketSize;

/// ENet puts no more commands in a datagram that it sends: more come only from a peer that writes
/// its own, and each that asks for it would have the service send an acknowledgement.
constexpr size_t MaxCommandsPerDatagram = ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS;

/// What the server that is taking in datagrams looks at each by, before ENet reads it.
struct DatagramGate {
  /// By place: what the peer there may still have acknowledged of what brings nothing new (see
  /// `EnetRoomServer::RepeatBurst`), and the furthest reliable packet that ENet has taken of it.
  std::vector<Bucket> Repeats;
  std::vector<uint16_t> Furthest;
  std::function<double()> Now;
  std::function<void()> OnDatagram;
};
thread_local DatagramGate* Intercepting = nullptr;

/// Whether the datagram that `host` has just taken in is to be taken as lost, unread: it carries
/// more commands than ENet puts in one, or a packet that ENet would hold unweighed (an unreliable
/// one, or a reliable one numbered more than `MaxPacketsAhead` after the next that its link waits
/// for), or more that ENet would acknowledge while it brings nothing new than its peer may still
/// have acknowledged so (`RepeatBurst`). ENet holds a packet numbered after a reliable one still to
/// come until that one comes, and weighs each only by its bytes, an empty one at nothing:
/// unreliable ones however many, reliable ones as far as its window of 28,672. One link that sent
/// empty unreliable ones after a reliable packet that it never sent had the backend hold 3.7 GiB
/// within 5 s, and it was killed for want of memory; 256 links that sent empty reliable ones so,
/// 432 MiB, for as long as they stayed. A client sends only reliable packets, and far fewer ahead
/// of one that was lost: honest play sends some hundreds in a whole match.
bool IsRefusedUnread(const ENetHost& host, DatagramGate& gate) {
  const uint8_t* data = host.receivedData;
  const size_t length = host.receivedDataLength;
  if (length < offsetof(ENetProtocolHeader, sentTime)) return false;
  uint16_t peerWord = 0;
  std::memcpy(&peerWord, data, sizeof peerWord);
  peerWord = ntohs(peerWord);
  const uint16_t flags = peerWord & ENET_PROTOCOL_HEADER_FLAG_MASK;
  // Packed, it is dropped by ENet itself, which has no way to unpack it here.
  if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;
  const size_t peerId =
      peerWord & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  const ENetPeer* peer = peerId < host.peerCount ? host.peers + peerId : nullptr;
  // A link that the service has let go waits in ENet until what it was sent last, its goodbye,
  // has gone out, and meanwhile ENet acknowledges all that asks for it, though it takes nothing
  // in: all that brings nothing new. Weighed only while a link was up, a peer that got itself let
  // go (a forged sign-in will do) and acknowledged nothing more had every ping of its flood
  // acknowledged until its link timed out, and a new link did so again.
  const bool isGoing = peer && peer->state == ENET_PEER_STATE_DISCONNECT_LATER;
  if (peer && peer->state != ENET_PEER_STATE_CONNECTED && !isGoing) peer = nullptr;
  size_t at = flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? sizeof(ENetProtocolHeader)
                                                          : offsetof(ENetProtocolHeader, sentTime);
  size_t commands = 0, repeats = 0;
  // What ENet will hold of the peer's, with what it takes of this datagram.
  size_t waiting = peer ? peer->totalWaitingData : 0;
  uint16_t furthest = peer ? gate.Furthest[peer - host.peers] : 0;
  bool isCut = false;
  while (!isCut && at + sizeof(ENetProtocolCommandHeader) <= length) {
    const uint8_t number = data[at] & ENET_PROTOCOL_COMMAND_MASK;
    const size_t size =
        number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
    // What ENet cannot read it refuses, with the rest of the datagram.
    if (size == 0 || at + size > length) break;
    if (++commands > MaxCommandsPerDatagram) return true;
    ENetProtocol command{};
    std::memcpy(&command, data + at, size);
    // Each that asks for it ENet acknowledges, but a reliable packet that it takes for the first
    // time: one that it took already, or holds past a gap, it acknowledges each time it comes.
    bool isRepeat = (command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) != 0;
    size_t dataLength = 0;
    switch (number) {
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: return true;
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        dataLength = ntohs(command.sendUnsequenced.dataLength);
        break;
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT: {
        dataLength = number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE
                         ? ntohs(command.sendReliable.dataLength)
                         : ntohs(command.sendFragment.dataLength);
        const uint8_t channel = command.header.channelID;
        if (!peer || isGoing || channel >= peer->channelCount || channel >= ChannelCount) break;
        // Counted on from the last that it took in, around the wrap of the numbers: those at or
        // behind it, sent again, ENet acknowledges once more, and they must come through.
        const uint16_t last = peer->channels[channel].incomingReliableSequenceNumber;
        const uint16_t sequence = ntohs(command.header.reliableSequenceNumber);
        const auto ahead = static_cast<uint16_t>(sequence - last);
        if (ahead > EnetRoomServer::MaxPacketsAhead && ahead < 0x8000) return true;
        if (ahead == 0 || ahead >= 0x8000) break;
        const auto furthestAhead = static_cast<uint16_t>(furthest - last);
        // One that it holds past a gap, sent again, or one that fills the gap: in an honest
        // sender's order, the next after the last taken comes first.
        if (ahead <= furthestAhead && furthestAhead < 0x8000 && ahead != 1) break;
        // New to the link. Refused while ENet holds all that it may of the peer's, unacknowledged,
        // with the rest of the datagram.
        isRepeat = false;
        if (waiting >= host.maximumWaitingData) {
          isCut = true;
          break;
        }
        // A packet in pieces it makes room for whole at its first.
        if (number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE)
          waiting += dataLength;
        else if (ntohs(command.sendFragment.startSequenceNumber) == sequence)
          waiting += ntohl(command.sendFragment.totalLength);
        if (ahead > furthestAhead || furthestAhead >= 0x8000) furthest = sequence;
        break;
      }
      default: break;
    }
    repeats += isRepeat;
    at += size + dataLength;
  }
  if (!peer) return false;
  const size_t place = peer - host.peers;
  if (repeats > 0 &&
      !gate.Repeats[place].Take(static_cast<double>(repeats), EnetRoomServer::RepeatBurst,
                                EnetRoomServer::RepeatsPerSecond, gate.Now()))
    return true;
  gate.Furthest[place] = furthest;
  return false;
}

/// Takes a datagram that is refused unread (see `IsRefusedUnread`) out of ENet's hands, as if it
/// were lost: an honest sender's reliable packets come again.
int InterceptDatagram(ENetHost* host, ENetEvent*) {
  if (!Intercepting) return 0;
  if (Intercepting->OnDatagram) Intercepting->OnDatagram();
  return IsRefusedUnread(*host, *Intercepting) ? 1 : 0;
}

/// Since the peer's last datagram of any kind, by ENet's clock.
double SilentSeconds(const ENetPeer& peer) {
  // ENet's times are milliseconds that wrap; a last word "after" now is one of this instant.
  const enet_uint32 since = enet_time_get() - peer.lastReceiveTime;
  return since >= 86'400'000 ? 0 : since / 1000.0;
}

bool IsShakingHands(const ENetPeer& peer) {
  return peer.state > ENET_PEER_STATE_DISCONNECTED && peer.state < ENET_PEER_STATE_CONNECTED;
}

/// What a packet weighs: as work, against what ENet may hold of a peer's, and as what waits to be
/// sent.
int64_t WeightOf(const ENetPacket& packet) {
  return static_cast<int64_t>(packet.dataLength + EnetRoomServer::PacketWorkBytes);
}

/// Asks for `ReceiveBufferBytes`, beyond the system's bound where the process may, and says so
/// when it is given less. Linux counts a buffer at twice what is asked for, for its bookkeeping.
void GrowReceiveBuffer(ENetSocket socket) {
  const int wanted = EnetRoomServer::ReceiveBufferBytes;
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) != 0)
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
  int given = 0;
  socklen_t size = sizeof given;
  if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &given, &size) == 0 && given / 2 < wanted) {
    // The system gives at most net.core.rmem_max without the right to administer the network,
    // so the operator is told the value that gives the whole buffer.
    Log::Warning(
        "[RoomService] The socket holds {} KiB of what arrives while the service works, not the "
        "{} KiB asked for: a crowd may make it drop players' packets. Set net.core.rmem_max to "
        "{} or more (sysctl -w net.core.rmem_max={}, and in /etc/sysctl.d to keep it), or run "
        "the backend with CAP_NET_ADMIN.",
        given / 2 / 1024, wanted / 1024, wanted, wanted);
  }
}

}  // namespace

struct EnetRoomServer::Network {
  /// What a peer is to the service, from least to most use.
  enum class EUse { Silent, Roomless, WaitingAlone, IdleInMatch, Playing };

  struct Entry {
    RoomService::PeerId Id = 0;
    Subnet From;
    double ConnectedAt = 0;
    /// When its last packet arrived, or else its connection.
    double LastHeard = 0;
    /// When it was last seen in a room, or else its connection.
    double LastInRoom = 0;
    /// ENet's time of the last word from it, as seen before the latest service; ENet clears its
    /// own record when it reports the link broken.
    std::optional<enet_uint32> LastWord;
    /// Since when it has been seen alone in a room that waits for a second player.
    std::optional<double> AloneSince;
    /// What it may still send before it has said who it is (after that its player's allowance
    /// counts), and what it may still send at the honest pace.
    Bucket Allowance{SendBurstBytes, 0};
    Bucket Honest{HonestBurstBytes, 0};
    /// What it sent that waits for its turn, oldest first, and whether it waits in its network's
    /// turn for that: exactly when this holds anything.
    std::deque<ENetPacket*> Inbox;
    bool IsWaiting = false;
  };

  /// The turns of one network's peers at the service's work.
  struct Turn {
    /// Its peers that have packets waiting, the next to be served first.
    std::deque<ENetPeer*> Waiting;
    /// The work that it may still have done in this round; below zero, what it took beyond.
    int64_t Credit = 0;
    /// It is in the round (or among its newcomers), and has had its share of the round at the
    /// front.
    bool IsInRound = false;
    bool IsCredited = false;
    size_t Peers = 0;
  };

  /// What one peer answers for of what waits to be sent, for as long as any of it waits.
  struct Account {
    Subnet From;
    size_t Bytes = 0;
    /// Of it, what it sent beyond the honest pace.
    size_t Sent = 0;
    bool IsAttached = true;
  };

  /// A packet's `userData`, which it gives up when it is freed, by ENet once it is acknowledged
  /// or its link is gone, or by the service.
  struct Tag {
    Network* Owner = nullptr;
    /// Of the peer that it is for.
    size_t Place = 0;
    /// The peer whose packet the service was dealing with when it sent this one; 0 for the
    /// service's own word, as when a peer goes.
    RoomService::PeerId Cause = 0;
    RoomService::PeerId Charged = 0;
    /// It was sent beyond the honest pace by its cause, which answers for it.
    bool IsSent = false;
    bool IsHanded = false;
  };

  struct Outbox {
    /// Not yet handed to ENet, oldest first.
    std::deque<ENetPacket*> Queued;
    /// What ENet holds.
    size_t Handed = 0;
  };

  RoomService& Service;
  Clock Time;
  uint32_t LinkTimeoutMs;
  /// Of `Time`, what passed while the service stood still for longer than a link lasts, and
  /// `Time` as the service last went on with its work.
  double StoodStillSeconds = 0;
  std::optional<double> ServedAtTime;

  /// The service's own clock, which stands while the service does: nobody could speak to it
  /// meanwhile, nor come back to a room, so a stall counts as no silence, no time alone and no
  /// part of a room's keep time.
  double Now() const { return Time() - StoodStillSeconds; }
  ENetHost* Host = nullptr;
  std::map<ENetPeer*, Entry> Peers;
  /// By place.
  std::vector<Outbox> Outboxes;
  std::map<RoomService::PeerId, Account> Accounts;
  size_t TotalBacklog = 0;
  /// Whose packet the service is dealing with, and whether it came at the honest pace.
  RoomService::PeerId Speaker = 0;
  bool IsSpeakerHonest = true;
  /// By user id, of the players who have sent lately.
  std::map<std::string, Bucket> PlayerAllowances;
  /// The places of handshakes under way, by the order in which they were first seen.
  std::map<ENetPeer*, uint64_t> Handshakes;
  uint64_t LastHandshake = 0;
  /// What each network, and each address and port, has begun of late.
  HandshakesBegun<Subnet> BegunOfNetworks;
  HandshakesBegun<std::pair<uint32_t, uint16_t>> BegunOfEnds;
  /// Of the networks that have peers; and those whose peers have work waiting, in turn order.
  /// Those that had none waiting before, as a pair that plays does between its packets, go
  /// first, for one share, and then to the back of the round.
  std::map<Subnet, Turn> Turns;
  std::deque<Subnet> Newcomers;
  std::deque<Subnet> Round;
  /// The work of the packets sent, as each is queued.
  int64_t SentWork = 0;
  /// Read by the benchmark and tests from another thread.
  std::atomic<uint64_t> DealtWith = 0;
  /// The readers sent something since their backlogs were last weighed.
  std::vector<ENetPeer*> Touched;
  /// The places for which ENet let go of something handed to it while more waited.
  std::vector<size_t> Freed;
  /// Of what a stranger can bring about as often as it likes, by links or packets: each kind told
  /// at most once in a while, so that its flood does not write a line a link.
  ThrottledLog Refusals{RoomService::WarningLogSeconds};
  ThrottledLog RoomlessDrops{RoomService::WarningLogSeconds};
  ThrottledLog SlowReaderDrops{RoomService::WarningLogSeconds};
  ThrottledLog CutOffs{RoomService::WarningLogSeconds};
  ThrottledLog OversenderDrops{RoomService::WarningLogSeconds};
  ThrottledLog JammedDrops{RoomService::WarningLogSeconds};
  /// When the service last went on with its work, by ENet's clock; nothing before its first turn.
  std::optional<enet_uint32> ServedAt;
  /// What looks at every datagram that ENet takes in, from inside its own call.
  DatagramGate Gate;

  void OnConnect(ENetPeer* peer) {
    // One that was through within a turn was never seen under way.
    if (!Handshakes.contains(peer)) CountHandshake(*peer);
    OnDisconnect(peer);
    if (!MakeRoomFor(peer->address.host)) {
      // Told of once in a while: told of each, a flood of links from a network whose every place
      // is in a match wrote a line a link.
      Refusals.Tell("[RoomService] Refusing peers: each place they may take holds a peer in a room",
                    Now());
      return enet_peer_disconnect_now(peer, 0);
    }
    enet_peer_timeout(peer, 0, LinkTimeoutMs, LinkTimeoutMs);
    Gate.Repeats[peer - Host->peers] = {RepeatBurst, Now()};
    Gate.Furthest[peer - Host->peers] = 0;
    const Subnet from = Subnet::OfIpv4(peer->address.host);
    const RoomService::PeerId id =
        Service.Attach({.Send = [this, peer](RoomPacket bytes) { SendTo(peer, bytes); },
                        .Close =
                            [this, peer] {
                              // What the service sent before must go out before the goodbye.
                              HandOver(peer, SIZE_MAX);
                              enet_peer_disconnect_later(peer, 0);
                            },
                        .SilentFor = [peer] { return SilentSeconds(*peer); }},
                       from.Describe());
    const double now = Now();
    Peers[peer] = {.Id = id,
                   .From = from,
                   .ConnectedAt = now,
                   .LastHeard = now,
                   .LastInRoom = now,
                   .Allowance = {SendBurstBytes, now},
                   .Honest = {HonestBurstBytes, now}};
    Accounts[id] = {.From = from};
    ++Turns[from].Peers;
  }

  void SendTo(ENetPeer* peer, const RoomPacket& bytes) {
    const auto reader = Peers.find(peer);
    if (reader == Peers.end()) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    // The reader answers for what comes at the honest pace and for the answers to its own
    // requests, the sender for what it sends beyond that pace.
    const RoomService::PeerId readerId = reader->second.Id;
    const bool isSent = Speaker != 0 && Speaker != readerId && !IsSpeakerHonest;
    auto* tag = new Tag{.Owner = this,
                        .Place = static_cast<size_t>(peer - Host->peers),
                        .Cause = Speaker,
                        .Charged = isSent ? Speaker : readerId,
                        .IsSent = isSent};
    packet->userData = tag;
    packet->freeCallback = Release;
    // Weighed as what it holds: an echo's few bytes cost the process some 200 more, and 200
    // links that asked for echoes and never took them in had it hold 170 MiB where their bytes
    // came to a few.
    const auto weight = static_cast<size_t>(WeightOf(*packet));
    Account& account = Accounts.at(tag->Charged);
    account.Bytes += weight;
    if (isSent) account.Sent += weight;
    TotalBacklog += weight;
    SentWork += WeightOf(*packet);
    Outboxes[tag->Place].Queued.push_back(packet);
    Touched.push_back(peer);
    HandOver(peer);
  }

  /// Hands ENet what waits for `peer` while it holds less than `window`.
  void HandOver(ENetPeer* peer, size_t window = LinkWindowBytes) {
    Outbox& outbox = Outboxes[peer - Host->peers];
    while (!outbox.Queued.empty() && outbox.Handed < window) {
      ENetPacket* packet = outbox.Queued.front();
      outbox.Queued.pop_front();
      static_cast<Tag*>(packet->userData)->IsHanded = true;
      outbox.Handed += packet->dataLength;
      if (enet_peer_send(peer, 0, packet) < 0) enet_packet_destroy(packet);
    }
  }

  static void Release(ENetPacket* packet) {
    const std::unique_ptr<Tag> tag(static_cast<Tag*>(packet->userData));
    Network& network = *tag->Owner;
    if (tag->IsHanded) {
      Outbox& outbox = network.Outboxes[tag->Place];
      outbox.Handed -= packet->dataLength;
      // ENet may be in the middle of its own work, so the rest is handed over after it.
      if (!outbox.Queued.empty()) network.Freed.push_back(tag->Place);
    }
    const auto weight = static_cast<size_t>(WeightOf(*packet));
    network.TotalBacklog -= weight;
    const auto account = network.Accounts.find(tag->Charged);
    account->second.Bytes -= weight;
    if (tag->IsSent) account->second.Sent -= weight;
    if (!account->second.IsAttached && account->second.Bytes == 0) network.Accounts.erase(account);
  }

  /// Frees what waits in the service's own queues and passes `drop`.
  template <typename Filter>
  void Discard(Filter drop) {
    for (Outbox& outbox : Outboxes) Discard(outbox, drop);
  }

  template <typename Filter>
  static void Discard(Outbox& outbox, Filter drop) {
    std::deque<ENetPacket*> kept;
    for (ENetPacket* packet : outbox.Queued) {
      if (drop(*static_cast<const Tag*>(packet->userData)))
        enet_packet_destroy(packet);
      else
        kept.push_back(packet);
    }
    outbox.Queued = std::move(kept);
  }

  /// Makes way for a newcomer from `address` if the address or the service is full, so that a
  /// flood cannot keep a player out. False if no peer may make way for it.
  bool MakeRoomFor(uint32_t address) {
    const auto ofAddress = std::ranges::count_if(
        Peers, [address](const auto& each) { return each.first->address.host == address; });
    if (static_cast<size_t>(ofAddress) >= MaxPeersPerAddress) {
      return MakeWay({}, [address](const ENetPeer* peer, const Entry&, EUse use) {
        return peer->address.host == address && use != EUse::Playing;
      });
    }
    if (Peers.size() < MaxPeers) return true;
    // A peer of no match makes way for a newcomer of its own network or of one that holds fewer
    // places; a peer in a match only for one whose network, with the newcomer, still holds fewer
    // than the peer's: so the network that holds most gives places up until none holds more.
    const Subnet network = Subnet::OfIpv4(address);
    Holdings<Subnet> places;
    for (const auto& [peer, entry] : Peers) places.Add(entry.From);
    const size_t own = places.Of(network);
    return MakeWay(places, [&](const ENetPeer*, const Entry& entry, EUse use) {
      const size_t theirs = places.Of(entry.From);
      return use == EUse::Playing ? theirs > own + 1 : entry.From == network || theirs > own;
    });
  }

  EUse UseOf(const Entry& entry) const {
    if (Service.IsInRoom(entry.Id)) {
      if (Service.IsWaitingAlone(entry.Id)) return EUse::WaitingAlone;
      return Now() - Service.RoomLastHeard(entry.Id).value_or(0) >= IdleMatchSeconds
                 ? EUse::IdleInMatch
                 : EUse::Playing;
    }
    return Service.HasSaidHello(entry.Id) ? EUse::Roomless : EUse::Silent;
  }

  /// Among the peers in no room, those on their way in, a newcomer that has yet to say hello or a
  /// player in no room for less than that grace, make way after those that are not: first one
  /// that has yet to say hello, then a player. A player on its way into a room has said who it
  /// is, which costs an account, and a link that never says hello costs nothing: ranked with it
  /// by when each came, a player that had just said hello was pushed out by the links that came
  /// after it, so that one address, or as many networks as there are places, that opened links
  /// and left them at once kept out every newcomer that took longer than those links' round of
  /// the places to reach its room.
  enum class EWayIn { No, Unnamed, Named };

  /// Of the candidates, one of the network that holds the most places goes, and of those the one
  /// of least use: the one that has been silent longest, or in no room longest, or alone longest in
  /// a room that no second player entered (which holds nobody's match, and would otherwise let a
  /// few accounts keep everybody out for as long as they like), or in a match whose players have
  /// all been silent past `IdleMatchSeconds`, the longest so, or, in a match, the one from which
  /// nothing has been heard for longest; in no room, those on their way in last (`EWayIn`).
  template <typename Filter>
  bool MakeWay(const Holdings<Subnet>& places, Filter isCandidate) {
    ENetPeer* chosen = nullptr;
    std::tuple<int64_t, EUse, EWayIn, double> chosenRank;
    const double now = Now();
    for (const auto& [peer, entry] : Peers) {
      EUse use = UseOf(entry);
      if (!isCandidate(peer, entry, use)) continue;
      EWayIn wayIn = EWayIn::No;
      if (use == EUse::Silent && now - entry.ConnectedAt < HelloGraceSeconds) {
        use = EUse::Roomless;
        wayIn = EWayIn::Unnamed;
      } else if (use == EUse::Roomless && now - entry.LastInRoom < HelloGraceSeconds) {
        wayIn = EWayIn::Named;
      }
      const double since = use == EUse::Silent        ? entry.ConnectedAt
                           : use == EUse::Roomless    ? entry.LastInRoom
                           : use == EUse::Playing     ? entry.LastHeard
                           : use == EUse::IdleInMatch ? *Service.RoomLastHeard(entry.Id)
                                                      : entry.AloneSince.value_or(now);
      const std::tuple rank{-static_cast<int64_t>(places.Of(entry.From)), use, wayIn, since};
      if (chosen && chosenRank <= rank) continue;
      chosen = peer;
      chosenRank = rank;
    }
    if (!chosen) return false;
    Drop(chosen);
    return true;
  }

  /// Whether the link can take nothing more from its peer, for good: ENet holds all that it may of
  /// the peer's (`MaxReceivingBytesPerPeer`) in packets that wait for an earlier one, and the
  /// service holds none of the peer's that it could deal with to free room, so ENet refuses that
  /// earlier packet each time it comes. Left so, the link would stand, holding its place and its
  /// room, until the peer's own end gave it up. A packet refused while the peer's share waited,
  /// and the later ones that ENet took while the sender waited to send it again, fill the bound:
  /// a flood of 1 KiB packets sent at once did, once the socket held all of it. Honest play sends
  /// that much in a match, not ahead of one packet.
  bool IsJammed(ENetPeer& peer, const Entry& entry) const {
    if (peer.totalWaitingData < Host->maximumWaitingData || !entry.Inbox.empty() ||
        !enet_list_empty(&peer.dispatchedCommands))
      return false;
    for (ENetChannel* channel = peer.channels; channel < peer.channels + peer.channelCount;
         ++channel) {
      const auto next = static_cast<enet_uint16>(channel->incomingReliableSequenceNumber + 1);
      ENetList& reliable = channel->incomingReliableCommands;
      // In order, it is whole or its other pieces are still taken in.
      if (!enet_list_empty(&reliable) &&
          static_cast<const ENetIncomingCommand*>(enet_list_front(&reliable))
                  ->reliableSequenceNumber == next)
        return false;
      ENetList& unreliable = channel->incomingUnreliableCommands;
      if (!enet_list_empty(&unreliable) &&
          static_cast<const ENetIncomingCommand*>(enet_list_front(&unreliable))
                  ->reliableSequenceNumber == channel->incomingReliableSequenceNumber)
        return false;
    }
    return true;
  }

  /// A jammed link (see `IsJammed`) goes, as for a packet that its peer may not send.
  void DropJammedLinks() {
    std::vector<ENetPeer*> jammed;
    for (const auto& [peer, entry] : Peers) {
      if (IsJammed(*peer, entry)) jammed.push_back(peer);
    }
    for (ENetPeer* peer : jammed) {
      JammedDrops.Tell(
          "[RoomService] Dropping peers that sent more ahead of a packet still to come than is "
          "held of a peer",
          Now());
      Drop(peer);
    }
  }

  void DropIdlePeers() {
    const double now = Now();
    std::vector<ENetPeer*> idle;
    for (auto& [peer, entry] : Peers) {
      if (!Service.HasSaidHello(entry.Id)) {
        if (now - entry.ConnectedAt >= HelloSeconds) idle.push_back(peer);
      } else if (Service.IsInRoom(entry.Id)) {
        entry.LastInRoom = now;
        if (!Service.IsWaitingAlone(entry.Id))
          entry.AloneSince.reset();
        else if (!entry.AloneSince)
          entry.AloneSince = now;
      } else if (now - entry.LastInRoom >= RoomlessSeconds) {
        idle.push_back(peer);
      }
    }
    for (ENetPeer* peer : idle) {
      RoomlessDrops.Tell("[RoomService] Dropping peers in no room", now);
      Drop(peer);
    }
  }

  /// Called once the service is done with a packet or an event, since the service may not be
  /// called into while it sends. Only the readers that were sent something can have gone past
  /// their own bound.
  void CutOffOverflowing() {
    // A reader that holds more than its own bound of what came at the honest pace goes, as if
    // its link broke.
    for (ENetPeer* peer : std::exchange(Touched, {})) {
      const auto reader = Peers.find(peer);
      if (reader == Peers.end()) continue;
      const Account& account = Accounts.at(reader->second.Id);
      if (account.Bytes - account.Sent <= MaxOwnBacklogBytes) continue;
      SlowReaderDrops.Tell(
          "[RoomService] Dropping peers that take in less than honest play sends them", Now());
      Drop(peer, true);
    }
    while (TotalBacklog > MaxBacklogBytes) {
      // Of the network that answers for the most, so that many peers that each answer for little
      // cannot make a player on a slow link the one that goes.
      Holdings<Subnet> charged;
      for (const auto& [id, account] : Accounts) charged.Add(account.From, account.Bytes);
      std::set<RoomService::PeerId> waiting;
      for (const Outbox& outbox : Outboxes) {
        for (const ENetPacket* packet : outbox.Queued)
          waiting.insert(static_cast<const Tag*>(packet->userData)->Cause);
      }
      // One that has gone can still lose what it sent.
      std::optional<RoomService::PeerId> chosen;
      std::pair<size_t, size_t> chosenRank;
      for (const auto& [id, account] : Accounts) {
        if (account.Bytes == 0 || (!account.IsAttached && !waiting.contains(id))) continue;
        const std::pair rank{charged.Of(account.From), account.Bytes};
        if (chosen && rank <= chosenRank) continue;
        chosen = id;
        chosenRank = rank;
      }
      // What ENet holds, at most a window a peer, goes as it is acknowledged.
      if (!chosen) return;
      CutOffs.Tell(
          "[RoomService] Cutting off the peer that answers for the most of what waits "
          "to be sent, of the network that answers for the most",
          Now());
      CutOff(*chosen);
    }
  }

  /// What `id` sent that still waits in the service's queues is dropped, and so is the peer if it
  /// is still here: as for a packet that it may not send if it answers for any of it as its
  /// sender, else as if its link broke.
  void CutOff(RoomService::PeerId id) {
    const bool hasFlooded = Accounts.at(id).Sent > 0;
    Discard([id](const Tag& tag) { return tag.Cause == id; });
    const auto peer =
        std::ranges::find_if(Peers, [id](const auto& each) { return each.second.Id == id; });
    if (peer != Peers.end()) Drop(peer->first, !hasFlooded);
  }

  void HandOverAll() {
    for (const auto& [peer, entry] : Peers) HandOver(peer);
  }

  void HandOverFreed() {
    for (const size_t place : std::exchange(Freed, {})) {
      ENetPeer* peer = Host->peers + place;
      if (Peers.contains(peer)) HandOver(peer);
    }
  }

  void CountHandshake(const ENetPeer& peer) {
    BegunOfNetworks.Count(Subnet::OfIpv4(peer.address.host), Now());
    BegunOfEnds.Count({peer.address.host, peer.address.port}, Now());
  }

  /// Takes back the places of handshakes under way, while too few are free: of the addresses and
  /// ports that have begun the most of late, within about twice as many as each other, so that a
  /// flood that opens link after link from the ports that it holds makes way before a player even
  /// of its own address; then of the networks that have, so that one from new ports makes way
  /// before a player of another network; then of the network with the most under way, the oldest.
  /// Ranked by what was under way alone, a newcomer of a flood's address went as soon as it was
  /// the oldest of its network, and one of another network once 24 newer had come from as many
  /// networks. The service's own goodbyes keep their peers' places until they are through, and
  /// make way as silent peers.
  void FreePlaces() {
    std::map<ENetPeer*, uint64_t> handshakes;
    size_t free = 0;
    for (ENetPeer* peer = Host->peers; peer < Host->peers + Host->peerCount; ++peer) {
      if (peer->state == ENET_PEER_STATE_DISCONNECTED) ++free;
      if (!IsShakingHands(*peer)) continue;
      const auto seen = Handshakes.find(peer);
      if (seen == Handshakes.end()) CountHandshake(*peer);
      handshakes[peer] = seen == Handshakes.end() ? ++LastHandshake : seen->second;
    }
    Handshakes = std::move(handshakes);
    const double now = Now();
    for (; free < MinFreePlaces && !Handshakes.empty(); ++free) {
      Holdings<Subnet> underWay;
      for (const auto& [peer, order] : Handshakes) underWay.Add(Subnet::OfIpv4(peer->address.host));
      const auto going = std::ranges::max_element(Handshakes, {}, [&](const auto& each) {
        const ENetAddress& from = each.first->address;
        const Subnet network = Subnet::OfIpv4(from.host);
        return std::tuple{BegunOfEnds.TierOf({from.host, from.port}, now),
                          BegunOfNetworks.TierOf(network, now), underWay.Of(network),
                          -static_cast<int64_t>(each.second)};
      });
      enet_peer_reset(going->first);
      Handshakes.erase(going);
    }
  }

  /// `asOf` is when a broken link's silence ends, if not now.
  void Drop(ENetPeer* peer, bool isDropped = false, std::optional<enet_uint32> asOf = {}) {
    OnDisconnect(peer, isDropped, asOf);
    enet_peer_disconnect_now(peer, 0);
  }

  /// Takes a packet in to wait for its turn. Until it is dealt with, ENet counts it against what
  /// it may hold of the peer's, so that a peer whose network has had its share is taken nothing
  /// more from, and sends it again later, rather than that the service holds a flood for it.
  void OnReceive(ENetPeer* peer, ENetPacket* packet) {
    const auto found = Peers.find(peer);
    if (found == Peers.end()) return enet_packet_destroy(packet);
    Entry& entry = found->second;
    entry.LastHeard = Now();
    peer->totalWaitingData += WeightOf(*packet);
    entry.Inbox.push_back(packet);
    if (std::exchange(entry.IsWaiting, true)) return;
    Turn& turn = Turns.at(entry.From);
    turn.Waiting.push_back(peer);
    if (!std::exchange(turn.IsInRound, true)) Newcomers.push_back(entry.From);
  }

  /// Deals with the oldest packet that waits from `peer`, and answers the work that it took: its
  /// own weight, the questions that it had asked, the offers that it had unpacked and what it had
  /// sent.
  int64_t DealWithNext(ENetPeer* peer) {
    Entry& entry = Peers.at(peer);
    ENetPacket* packet = entry.Inbox.front();
    entry.Inbox.pop_front();
    const ScopeGuard release([packet] { enet_packet_destroy(packet); });
    const int64_t weight = WeightOf(*packet);
    peer->totalWaitingData -= std::min<size_t>(peer->totalWaitingData, weight);
    ++DealtWith;
    const double now = Now();
    const size_t bytes = packet->dataLength;
    if (!Spend(entry, bytes, now)) {
      OversenderDrops.Tell(
          "[RoomService] Dropping peers that send more than their room may pass on", now);
      Drop(peer);
      return weight;
    }
    const uint64_t asked = Service.QuestionsAsked();
    const uint64_t unpacked = Service.OffersUnpacked();
    const int64_t sent = SentWork;
    Speaker = entry.Id;
    // By the weight of what it has the service send, as what waits is weighed.
    IsSpeakerHonest =
        entry.Honest.Take(static_cast<double>(weight), HonestBurstBytes, HonestBytesPerSecond, now);
    {
      const ScopeGuard done([this] { Speaker = 0; });
      Service.OnPacket(entry.Id, {packet->data, packet->dataLength});
    }
    CutOffOverflowing();
    return weight + SentWork - sent +
           static_cast<int64_t>((Service.QuestionsAsked() - asked) * QuestionWorkBytes +
                                (Service.OffersUnpacked() - unpacked) * OfferWorkBytes);
  }

  /// Deals with up to a turn's work of what waits: the network at the front of the newcomers, or
  /// else of the round, has its share, its peers one packet each in turn, and goes to the back
  /// of the round once that is spent.
  void Work() {
    auto budget = static_cast<int64_t>(TurnWorkBytes);
    // By the clock that the server is given: the wall clock in the backend, and in a test that
    // moves its own clock, a turn's work is bounded by its bytes alone.
    const double deadline = Time() + TurnWorkSeconds;
    while (budget > 0 && !(Newcomers.empty() && Round.empty())) {
      std::deque<Subnet>& line = Newcomers.empty() ? Round : Newcomers;
      const Subnet network = line.front();
      // It stays in the round while it is served, so this outlives whatever the work drops.
      Turn& turn = Turns.at(network);
      if (!std::exchange(turn.IsCredited, true)) turn.Credit += NetworkShareBytes;
      while (budget > 0 && !turn.Waiting.empty()) {
        ENetPeer* peer = turn.Waiting.front();
        if (WeightOf(*Peers.at(peer).Inbox.front()) > turn.Credit) break;
        turn.Waiting.pop_front();
        const int64_t work = DealWithNext(peer);
        turn.Credit -= work;
        budget -= work;
        // Out of time, the turn ends as if its work were spent.
        if (Time() >= deadline) budget = std::min<int64_t>(budget, 0);
        const auto served = Peers.find(peer);
        if (served == Peers.end()) continue;
        if (served->second.Inbox.empty())
          served->second.IsWaiting = false;
        else
          turn.Waiting.push_back(peer);
      }
      // A newcomer leaves only from the round, so that it comes first again only once the round
      // has come round to it: else networks that each sent a little every turn would take every
      // turn, and those with more waiting none.
      if (turn.Waiting.empty() && &line == &Round) {
        line.pop_front();
        // What it took beyond its share it still owes; what it left is not kept for later.
        turn.Credit = std::min<int64_t>(turn.Credit, 0);
        turn.IsInRound = turn.IsCredited = false;
        if (turn.Peers == 0) Turns.erase(network);
      } else if (turn.Waiting.empty() || budget > 0 || turn.Credit <= 0) {
        line.pop_front();
        Round.push_back(network);
        turn.IsCredited = false;
      }
    }
  }

  /// What a peer that said goodbye sent before it is still dealt with, as it was sent, at its
  /// network's expense: its last words, such as leaving its room. What a broken link's peer sent
  /// that still waits goes with it, as if the link had broken before it came: an honest client's
  /// packets wait for a moment, and a link is noticed broken only seconds after its last word.
  void DealWithTheRest(ENetPeer* peer) {
    const auto found = Peers.find(peer);
    if (found == Peers.end()) return;
    const Subnet from = found->second.From;
    for (auto entry = found; entry != Peers.end() && !entry->second.Inbox.empty();
         entry = Peers.find(peer)) {
      Turns.at(from).Credit -= DealWithNext(peer);
    }
  }

  /// False once the peer has sent more than its allowance. A player's allowance outlasts its
  /// links, or leaving and coming back straight away would bring a fresh burst each time.
  bool Spend(Entry& entry, size_t bytes, double now) {
    const std::string user = Service.UserOf(entry.Id);
    Bucket& allowance =
        user.empty()
            ? entry.Allowance
            : PlayerAllowances.try_emplace(user, Bucket{SendBurstBytes, now}).first->second;
    return allowance.Take(static_cast<double>(bytes), SendBurstBytes, SendBytesPerSecond, now);
  }

  /// Forgets the players whose allowance is whole again, as a newcomer's would be.
  void ForgetFullAllowances() {
    const double now = Now();
    std::erase_if(PlayerAllowances, [now](const auto& each) {
      return each.second.IsWhole(SendBurstBytes, SendBytesPerSecond, now);
    });
  }

  void OnDisconnect(ENetPeer* peer, bool isDropped = false, std::optional<enet_uint32> asOf = {}) {
    const auto entry = Peers.extract(peer);
    if (!entry) return;
    // A broken link is noticed only when it times out, which may be many seconds after its last
    // word, and later for one link than for another that broke with it. Its silence counts back
    // from the instant that the service's clock is moved on to, not from the start of a turn
    // whose work, the hooks of the links noticed before it among it, may have taken seconds:
    // else two links that fell silent together seemed to go that much apart.
    int64_t silentMs = 0;
    if (const auto lastWord = entry.mapped().LastWord) {
      // ENet's times are milliseconds that wrap; a last word "after" now is one of this instant.
      const enet_uint32 since = asOf.value_or(enet_time_get()) - *lastWord;
      silentMs = since >= 86'400'000 ? 0 : since;
    }
    Service.Advance(Now());
    const RoomService::PeerId id = entry.mapped().Id;
    for (ENetPacket* packet : entry.mapped().Inbox) enet_packet_destroy(packet);
    const auto turn = Turns.find(entry.mapped().From);
    std::erase(turn->second.Waiting, peer);
    if (--turn->second.Peers == 0 && !turn->second.IsInRound) Turns.erase(turn);
    Service.Detach(id, isDropped, silentMs);
    // What waits for it goes with it; ENet frees what it holds as it lets the link go.
    Discard(Outboxes[peer - Host->peers], [](const Tag&) { return true; });
    Account& account = Accounts.at(id);
    account.IsAttached = false;
    if (account.Bytes == 0) Accounts.erase(id);
  }

  /// When the service itself stood still for longer than a link lasts unserved (its process was
  /// stopped, the machine slept), every client that went on meanwhile has let its link go: its
  /// game counts a link broken once it has gone unconfirmed for the time-out. One that stood still
  /// too may still hold its own (it finds one left unserved for the time-out and 2 s broken at its
  /// first look, and a shorter stall goes by it), and lets it go as the service does. Kept, each
  /// link would hold its player's place until its own time-out here, by ENet's times, which differ
  /// from link to link and count from the datagrams that waited through the stall: a player's
  /// rejoin is refused for as long, and the order in which the old links go, which the stall made,
  /// decides who is back first; after a stall of 6 s, the first back found the other's old link
  /// still in the room, waited for its match in vain and was told that the other had lost
  /// connection. So they all go at once, as links that an outage breaks together do, each as
  /// silent as it had been when the service stopped. The service's own clock stands through the
  /// stall, so that what waits for them, a match's keep time among it, counts from the service's
  /// return, and what waited before it loses nothing to it: a room kept for a player whose link
  /// broke earlier, or the one who plays on alone in it, who would else have counted as silent for
  /// the keep time after a long stall and left. `since` is the ENet time from which the service was
  /// to go on within `allowedMs`. Answers whether it stood still so.
  bool DropLinksThatStoodStill(enet_uint32 since, enet_uint32 allowedMs) {
    // ENet's times are milliseconds that wrap.
    const enet_uint32 stoodStill = enet_time_get() - since;
    if (stoodStill < allowedMs + LinkTimeoutMs) return false;
    // Its clock goes on from where it stopped, by the clock that it is given.
    if (ServedAtTime) {
      StoodStillSeconds += std::max(0.0, Now() - *ServedAtTime - allowedMs / 1000.0);
    }
    if (Peers.empty()) return true;
    Log::Warning(
        "[RoomService] The service stood still for {} s: the {} links it held broke "
        "meanwhile, and go together",
        stoodStill / 1000, Peers.size());
    std::vector<ENetPeer*> all;
    for (const auto& [peer, entry] : Peers) all.push_back(peer);
    // Each was silent from its last word until the service stopped.
    for (ENetPeer* peer : all) Drop(peer, true, since);
    return true;
  }

  /// ENet's next event. The service may stand still inside ENet's own call as well as between two
  /// (its process is stopped wherever it is): ENet then takes in what waited meanwhile as if it
  /// came before, so its links seem to have spoken, and each is let go only at its own time-out
  /// later. So a call that took that long is a stall like any other, told once it returns; and
  /// its event is dropped with the links, unless it is a newcomer's.
  int NextEvent(ENetEvent& event) {
    KeepEnetClockInStep();
    Served();
    const int result = enet_host_service(Host, &event, 0);
    KeepEnetClockInStep();
    const bool hasStoodStill = Served();
    if (!hasStoodStill || result <= 0 || event.type == ENET_EVENT_TYPE_CONNECT ||
        Peers.contains(event.peer))
      return result;
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    event.type = ENET_EVENT_TYPE_NONE;
    return result;
  }

  /// Whether a datagram waits to be read.
  bool HasArrived() const {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(Host->socket, &condition, 0) == 0 &&
           (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
  }

  /// The service goes on with its work from here, once the time since it last did, whatever it
  /// did meanwhile, has been told as a stall if it was one: the process may be stopped anywhere,
  /// in its own work and a hook's call as well as in ENet's or in its wait. A stall that no check
  /// saw would hold every link until its own time-out and its own time-out's order, as above, and
  /// count in every keep time. `allowedMs` is how long it was to take. Answers whether it stood
  /// still.
  bool Served(enet_uint32 allowedMs = 0) {
    const bool hasStoodStill = ServedAt && DropLinksThatStoodStill(*ServedAt, allowedMs);
    ServedAt = enet_time_get();
    ServedAtTime = Now();
    return hasStoodStill;
  }

  /// ENet times every link by the system's time of day. Moved by more than a link's time-out,
  /// each link seemed to have stood still that long, and every link went at once, as links that a
  /// stall broke do; moved back, as if they had stood still for weeks. ENet's own time-outs let a
  /// link go too once what it sent before the move went unacknowledged that long by its count, and
  /// it takes no acknowledgement of a packet that it seems to have sent later. So before each of
  /// ENet's calls its clock is kept going on by the time that passed. ENet's clock is the
  /// process's, so this keeps it for every link of the process.
  void KeepEnetClockInStep() {
    if (const std::optional<int32_t> movedMs = EnetClock.Keep(enet_time_get, enet_time_set)) {
      Log::Warning("[RoomService] The system's time moved by {} s; the links' clock goes on",
                   *movedMs / 1000.0);
    }
  }
  ClockStep EnetClock;

  void NoteLastWords() {
    for (auto& [peer, entry] : Peers) {
      if (peer->state == ENET_PEER_STATE_CONNECTED) entry.LastWord = peer->lastReceiveTime;
    }
  }
};

double EnetRoomServer::SteadyClock() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

EnetRoomServer::EnetRoomServer(RoomService& service, const std::string& host, uint16_t port,
                               Clock clock, uint32_t linkTimeoutMs)
    : _network(new Network{service, std::move(clock), linkTimeoutMs}) {
  ENetAddress address{.port = port};
  if (enet_initialize() == 0 && enet_address_set_host(&address, host.c_str()) == 0) {
    _network->Host = enet_host_create(&address, MaxPeers + SparePlaces, ChannelCount, 0, 0);
  }
  if (!_network->Host) {
    throw std::runtime_error(fmt::format("cannot listen for rooms on {}:{}", host, port));
  }
  _network->Host->maximumPacketSize = MaxAssembledSize;
  _network->Host->maximumWaitingData = MaxReceivingBytesPerPeer;
  _network->Host->intercept = InterceptDatagram;
  GrowReceiveBuffer(_network->Host->socket);
  _network->Outboxes.resize(_network->Host->peerCount);
  _network->Gate.Repeats.resize(_network->Host->peerCount);
  _network->Gate.Furthest.resize(_network->Host->peerCount);
  _network->Gate.Now = [network = _network.get()] { return network->Now(); };
}

EnetRoomServer::~EnetRoomServer() {
  for (const auto& [peer, entry] : _network->Peers) {
    for (ENetPacket* packet : entry.Inbox) enet_packet_destroy(packet);
  }
  for (const auto& [peer, entry] : _network->Peers) enet_peer_disconnect_now(peer, 0);
  for (const auto& [peer, entry] : _network->Peers) _network->Service.Detach(entry.Id);
  _network->Discard([](const Network::Tag&) { return true; });
  enet_host_destroy(_network->Host);
}

uint16_t EnetRoomServer::Port() const { return _network->Host->address.port; }

void EnetRoomServer::Poll(int waitMs) {
  Network& network = *_network;
  // Whether the service stood still is told before ENet takes in what waited meanwhile, which
  // would make the links it held seem to have spoken since: so the wait for the first of it is
  // the service's own.
  network.KeepEnetClockInStep();
  network.Served();
  // A link that times out has been silent for seconds, so its last word is the same at the start
  // of the turn as when ENet lets it go.
  network.NoteLastWords();
  if (!network.Round.empty() || !network.Newcomers.empty()) waitMs = 0;
  if (waitMs > 0) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
    enet_socket_wait(network.Host->socket, &condition, static_cast<enet_uint32>(waitMs));
    network.KeepEnetClockInStep();
    network.Served(static_cast<enet_uint32>(waitMs));
  }
  Intercepting = &network.Gate;
  const ScopeGuard intercepted([] { Intercepting = nullptr; });
  ENetEvent event{};
  const double intakeEnd = network.Time() + TurnIntakeSeconds;
  for (size_t count = 0; count < MaxEventsPerTurn; ++count) {
    const int result = network.NextEvent(event);
    if (result < 0) break;
    // ENet reads a few hundred datagrams a call: what came beyond them, of a flood perhaps, is
    // read too, so that the socket is left with room for what comes while the service works.
    if (result == 0) {
      if (!network.HasArrived() || network.Time() >= intakeEnd) break;
      continue;
    }
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: network.OnConnect(event.peer); break;
      case ENET_EVENT_TYPE_RECEIVE: network.OnReceive(event.peer, event.packet); break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (event.data == RoomGoodbyeCode) network.DealWithTheRest(event.peer);
        network.OnDisconnect(event.peer, event.data != RoomGoodbyeCode);
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    network.CutOffOverflowing();
    network.HandOverFreed();
  }
  network.KeepEnetClockInStep();
  network.Work();
  // What the turn's work asked of the game server may have been where the service stood still,
  // and what follows counts time by it.
  network.KeepEnetClockInStep();
  network.Served();
  network.DropJammedLinks();
  network.DropIdlePeers();
  network.ForgetFullAllowances();
  network.FreePlaces();
  network.KeepEnetClockInStep();
  network.Served();
  network.Service.Expire(network.Now());
  network.CutOffOverflowing();
  network.HandOverAll();
  network.KeepEnetClockInStep();
  enet_host_flush(network.Host);
  network.Served();
}

uint64_t EnetRoomServer::PacketsDealtWith() const { return _network->DealtWith; }

void EnetRoomServer::OnEachDatagram(std::function<void()> each) {
  _network->Gate.OnDatagram = std::move(each);
}

EnetRoomServer::Held EnetRoomServer::HeldBytes() const {
  Held held{.ToSend = _network->TotalBacklog};
  const ENetHost& host = *_network->Host;
  for (const ENetPeer* peer = host.peers; peer < host.peers + host.peerCount; ++peer) {
    held.Receiving += peer->totalWaitingData;
    if (peer->state != ENET_PEER_STATE_CONNECTED) continue;
    for (ENetChannel* channel = peer->channels; channel < peer->channels + peer->channelCount;
         ++channel) {
      held.ReceivingPackets += enet_list_size(&channel->incomingReliableCommands) +
                               enet_list_size(&channel->incomingUnreliableCommands);
    }
  }
  return held;
}

}  // namespace Velmora::Backend
