#include "backend/rooms/EnetRoomServer.h"

#include <enet/enet.h>
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "backend/FairShare.h"
#include "base/Log.h"
#include "base/ScopeGuard.h"

namespace Velmora::Backend {
namespace {

/// Beyond the peers, places for handshakes under way. Once fewer than `MinFreePlaces` are left,
/// the oldest handshakes of the network with the most under way give theirs up, so that a
/// newcomer always finds one and a flood of handshakes ends its own.
constexpr size_t SparePlaces = 32;
constexpr size_t MinFreePlaces = 8;
constexpr size_t ChannelCount = 1;
/// So that a flood cannot keep the caller from noticing that it should stop.
constexpr int MaxEventsPerPoll = 4096;
// ENet never acknowledges a packet above its limit, and its sender goes on until it times out.
// Above the protocol's own limit, the service sees the packet and drops the sender at once.
constexpr size_t MaxAssembledSize = 2 * MaxRoomPacketSize;
/// How long a peer that has just connected may take to say hello before it counts as silent, when
/// a place is to be freed: a client says it as soon as its link is up, and on a slow, lossy link
/// that takes a round trip and a resend or two. Until then it ranks with the roomless, by when it
/// came, so that newcomers that arrive together do not push each other out.
constexpr double HelloGraceSeconds = 2;

/// What one sender may still send, as of `At`: a burst, refilled at a rate a second.
struct SendAllowance {
  double Left = EnetRoomServer::SendBurstBytes;
  double At = 0;

  /// Refilled to `now`.
  double LeftAt(double now) const {
    const double earned = std::max(0.0, now - At) * EnetRoomServer::SendBytesPerSecond;
    return std::min<double>(EnetRoomServer::SendBurstBytes, Left + earned);
  }

  /// False, spending nothing, if `bytes` are more than is left.
  bool Spend(size_t bytes, double now) {
    Left = LeftAt(now);
    At = std::max(At, now);
    if (static_cast<double>(bytes) > Left) return false;
    Left -= static_cast<double>(bytes);
    return true;
  }
};

/// What waits to be sent from one place, and from all.
struct Backlog {
  size_t Bytes = 0;
  size_t* Total = nullptr;
};

/// A packet's `userData` is the backlog of its peer's place, which it leaves when it is freed.
void Release(ENetPacket* packet) {
  auto* backlog = static_cast<Backlog*>(packet->userData);
  backlog->Bytes -= packet->dataLength;
  *backlog->Total -= packet->dataLength;
}

bool IsShakingHands(const ENetPeer& peer) {
  return peer.state > ENET_PEER_STATE_DISCONNECTED && peer.state < ENET_PEER_STATE_CONNECTED;
}

}  // namespace

struct EnetRoomServer::Network {
  /// What a peer is to the service, from least to most use.
  enum class EUse { Silent, Roomless, WaitingAlone, Playing };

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
    /// What it may send before it has said who it is; after that its player's allowance counts.
    SendAllowance Allowance;
  };

  RoomService& Service;
  Clock Now;
  ENetHost* Host = nullptr;
  std::map<ENetPeer*, Entry> Peers;
  /// By place.
  std::vector<Backlog> Backlogs;
  size_t TotalBacklog = 0;
  /// By user id, of the players who have sent lately.
  std::map<std::string, SendAllowance> PlayerAllowances;
  /// The places of handshakes under way, by the order in which they were first seen.
  std::map<ENetPeer*, uint64_t> Handshakes;
  uint64_t LastHandshake = 0;

  void OnConnect(ENetPeer* peer) {
    OnDisconnect(peer);
    if (!MakeRoomFor(peer->address.host)) {
      Log::Warning("[RoomService] Refusing a peer: each place it may take holds a peer in a room");
      return enet_peer_disconnect_now(peer, 0);
    }
    enet_peer_timeout(peer, 0, RoomLinkTimeoutMs, RoomLinkTimeoutMs);
    const Subnet from = Subnet::OfIpv4(peer->address.host);
    const RoomService::PeerId id =
        Service.Attach({.Send = [this, peer](RoomPacket bytes) { SendTo(peer, bytes); },
                        .Close = [peer] { enet_peer_disconnect_later(peer, 0); }},
                       from.Describe());
    const double now = Now();
    Peers[peer] = {.Id = id,
                   .From = from,
                   .ConnectedAt = now,
                   .LastHeard = now,
                   .LastInRoom = now,
                   .Allowance = {.At = now}};
  }

  void SendTo(ENetPeer* peer, const RoomPacket& bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    Backlog& backlog = Backlogs[peer - Host->peers];
    packet->userData = &backlog;
    packet->freeCallback = Release;
    backlog.Bytes += packet->dataLength;
    TotalBacklog += packet->dataLength;
    if (enet_peer_send(peer, 0, packet) < 0) enet_packet_destroy(packet);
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
    if (Service.IsInRoom(entry.Id))
      return Service.IsWaitingAlone(entry.Id) ? EUse::WaitingAlone : EUse::Playing;
    return Service.HasSaidHello(entry.Id) ? EUse::Roomless : EUse::Silent;
  }

  /// Of the candidates, one of the network that holds the most places goes, and of those the one
  /// of least use: the one that has been silent longest, or in no room longest, or alone longest in
  /// a room that no second player entered (which holds nobody's match, and would otherwise let a
  /// few accounts keep everybody out for as long as they like), or, in a match, the one from which
  /// nothing has been heard for longest.
  template <typename Filter>
  bool MakeWay(const Holdings<Subnet>& places, Filter isCandidate) {
    ENetPeer* chosen = nullptr;
    std::tuple<int64_t, EUse, double> chosenRank;
    const double now = Now();
    for (const auto& [peer, entry] : Peers) {
      EUse use = UseOf(entry);
      if (!isCandidate(peer, entry, use)) continue;
      if (use == EUse::Silent && now - entry.ConnectedAt < HelloGraceSeconds) use = EUse::Roomless;
      const double since = use == EUse::Silent     ? entry.ConnectedAt
                           : use == EUse::Roomless ? entry.LastInRoom
                           : use == EUse::Playing  ? entry.LastHeard
                                                   : entry.AloneSince.value_or(now);
      const std::tuple rank{-static_cast<int64_t>(places.Of(entry.From)), use, since};
      if (chosen && chosenRank <= rank) continue;
      chosen = peer;
      chosenRank = rank;
    }
    if (!chosen) return false;
    Drop(chosen);
    return true;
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
    if (!idle.empty()) Log::Warning("[RoomService] Dropping {} peers in no room", idle.size());
    for (ENetPeer* peer : idle) Drop(peer);
  }

  /// Called once the service is done with a packet, since the service may not be called into
  /// while it sends.
  void DropOverflowing() {
    while (TotalBacklog > MaxBacklogBytes) {
      // Of the network that has the most waiting, so that many peers that each take in little
      // cannot make a player on a slow link the one that goes.
      Holdings<Subnet> waiting;
      for (const auto& [peer, entry] : Peers) waiting.Add(entry.From, BacklogOf(peer));
      const auto largest = std::ranges::max_element(Peers, {}, [&](const auto& each) {
        return std::pair{waiting.Of(each.second.From), BacklogOf(each.first)};
      });
      // What the service's own goodbyes still hold goes with them.
      if (largest == Peers.end() || BacklogOf(largest->first) == 0) return;
      Log::Warning("[RoomService] Dropping a peer that takes in less than its room sends");
      Drop(largest->first, true);
    }
  }

  size_t BacklogOf(const ENetPeer* peer) const { return Backlogs[peer - Host->peers].Bytes; }

  /// Takes back the places of the oldest handshakes of the network with the most under way, while
  /// too few are free. The service's own
  /// goodbyes keep their peers' places until they are through, and make way as silent peers.
  void FreePlaces() {
    std::map<ENetPeer*, uint64_t> handshakes;
    size_t free = 0;
    for (ENetPeer* peer = Host->peers; peer < Host->peers + Host->peerCount; ++peer) {
      if (peer->state == ENET_PEER_STATE_DISCONNECTED) ++free;
      if (!IsShakingHands(*peer)) continue;
      const auto seen = Handshakes.find(peer);
      handshakes[peer] = seen == Handshakes.end() ? ++LastHandshake : seen->second;
    }
    Handshakes = std::move(handshakes);
    for (; free < MinFreePlaces && !Handshakes.empty(); ++free) {
      Holdings<Subnet> underWay;
      for (const auto& [peer, order] : Handshakes) underWay.Add(Subnet::OfIpv4(peer->address.host));
      const auto oldest = std::ranges::max_element(Handshakes, {}, [&](const auto& each) {
        return std::pair{underWay.Of(Subnet::OfIpv4(each.first->address.host)),
                         -static_cast<int64_t>(each.second)};
      });
      enet_peer_reset(oldest->first);
      Handshakes.erase(oldest);
    }
  }

  void Drop(ENetPeer* peer, bool isDropped = false) {
    OnDisconnect(peer, isDropped);
    enet_peer_disconnect_now(peer, 0);
  }

  void OnReceive(ENetPeer* peer, ENetPacket* packet) {
    const ScopeGuard release([packet] { enet_packet_destroy(packet); });
    const auto found = Peers.find(peer);
    if (found == Peers.end()) return;
    Entry& entry = found->second;
    entry.LastHeard = Now();
    if (!Spend(entry, packet->dataLength)) {
      Log::Warning("[RoomService] Dropping a peer that sends more than its room may pass on");
      return Drop(peer);
    }
    Service.OnPacket(entry.Id, {packet->data, packet->dataLength});
  }

  /// False once the peer has sent more than its allowance. A player's allowance outlasts its
  /// links, or leaving and coming back straight away would bring a fresh burst each time.
  bool Spend(Entry& entry, size_t bytes) {
    const double now = Now();
    const std::string user = Service.UserOf(entry.Id);
    if (user.empty()) return entry.Allowance.Spend(bytes, now);
    return PlayerAllowances.try_emplace(user, SendAllowance{.At = now})
        .first->second.Spend(bytes, now);
  }

  /// Forgets the players whose allowance is whole again, as a newcomer's would be.
  void ForgetFullAllowances() {
    const double now = Now();
    std::erase_if(PlayerAllowances,
                  [now](const auto& each) { return each.second.LeftAt(now) >= SendBurstBytes; });
  }

  void OnDisconnect(ENetPeer* peer, bool isDropped = false) {
    const auto entry = Peers.extract(peer);
    if (!entry) return;
    // A broken link is noticed only when it times out, which may be many seconds after its last
    // word, and later for one link than for another that broke with it.
    int64_t silentMs = 0;
    if (const auto lastWord = entry.mapped().LastWord) {
      // ENet's times are milliseconds that wrap; a last word "after" now is one of this instant.
      const enet_uint32 since = Host->serviceTime - *lastWord;
      silentMs = since >= 86'400'000 ? 0 : since;
    }
    Service.Detach(entry.mapped().Id, isDropped, silentMs);
  }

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
                               Clock clock)
    : _network(new Network{service, std::move(clock)}) {
  ENetAddress address{.port = port};
  if (enet_initialize() == 0 && enet_address_set_host(&address, host.c_str()) == 0) {
    _network->Host = enet_host_create(&address, MaxPeers + SparePlaces, ChannelCount, 0, 0);
  }
  if (!_network->Host) {
    throw std::runtime_error(fmt::format("cannot listen for rooms on {}:{}", host, port));
  }
  _network->Host->maximumPacketSize = MaxAssembledSize;
  _network->Backlogs.resize(_network->Host->peerCount, {0, &_network->TotalBacklog});
}

EnetRoomServer::~EnetRoomServer() {
  for (const auto& [peer, entry] : _network->Peers) enet_peer_disconnect_now(peer, 0);
  for (const auto& [peer, entry] : _network->Peers) _network->Service.Detach(entry.Id);
  enet_host_destroy(_network->Host);
}

uint16_t EnetRoomServer::Port() const { return _network->Host->address.port; }

void EnetRoomServer::Poll(int waitMs) {
  ENetEvent event{};
  for (int count = 0; count < MaxEventsPerPoll; ++count) {
    _network->NoteLastWords();
    if (enet_host_service(_network->Host, &event, std::exchange(waitMs, 0)) <= 0) break;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: _network->OnConnect(event.peer); break;
      case ENET_EVENT_TYPE_RECEIVE: _network->OnReceive(event.peer, event.packet); break;
      case ENET_EVENT_TYPE_DISCONNECT:
        _network->OnDisconnect(event.peer, event.data != RoomGoodbyeCode);
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    _network->DropOverflowing();
  }
  _network->DropIdlePeers();
  _network->ForgetFullAllowances();
  _network->FreePlaces();
  _network->Service.Expire(_network->Now());
  enet_host_flush(_network->Host);
}

}  // namespace Velmora::Backend
