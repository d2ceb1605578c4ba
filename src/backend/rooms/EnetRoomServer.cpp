#include "backend/rooms/EnetRoomServer.h"

#include <enet/enet.h>
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "base/Log.h"
#include "base/ScopeGuard.h"

namespace Velmora::Backend {
namespace {

/// Beyond the peers, places for handshakes under way. Once fewer than `MinFreePlaces` are left,
/// the oldest handshakes give theirs up, so that a newcomer always finds one.
constexpr size_t SparePlaces = 32;
constexpr size_t MinFreePlaces = 8;
constexpr size_t ChannelCount = 1;
/// So that a flood cannot keep the caller from noticing that it should stop.
constexpr int MaxEventsPerPoll = 4096;
// ENet never acknowledges a packet above its limit, and its sender goes on until it times out.
// Above the protocol's own limit, the service sees the packet and drops the sender at once.
constexpr size_t MaxAssembledSize = 2 * MaxRoomPacketSize;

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
  struct Entry {
    RoomService::PeerId Id = 0;
    double ConnectedAt = 0;
    /// When it was last seen in a room, or else its connection.
    double LastInRoom = 0;
    /// ENet's time of the last word from it, as seen before the latest service; ENet clears its
    /// own record when it reports the link broken.
    std::optional<enet_uint32> LastWord;
    /// Since when it has been seen alone in a room that waits for a second player.
    std::optional<double> AloneSince;
  };

  RoomService& Service;
  Clock Now;
  ENetHost* Host = nullptr;
  std::map<ENetPeer*, Entry> Peers;
  /// By place.
  std::vector<Backlog> Backlogs;
  size_t TotalBacklog = 0;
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
    const RoomService::PeerId id =
        Service.Attach({.Send = [this, peer](RoomPacket bytes) { SendTo(peer, bytes); },
                        .Close = [peer] { enet_peer_disconnect_later(peer, 0); }});
    Peers[peer] = {id, Now(), Now()};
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

  /// False if the address, or the service, has its fill of peers in rooms. Otherwise, if it is
  /// full, a peer that is of least use makes way, so that a flood cannot keep a player out.
  bool MakeRoomFor(uint32_t address) {
    const auto isOfAddress = [address](const ENetPeer* peer) {
      return peer->address.host == address;
    };
    const auto ofAddress =
        std::ranges::count_if(Peers, isOfAddress, [](const auto& each) { return each.first; });
    if (static_cast<size_t>(ofAddress) >= MaxPeersPerAddress) return MakeWay(isOfAddress);
    if (Peers.size() >= MaxPeers) return MakeWay([](const ENetPeer*) { return true; });
    return true;
  }

  /// The one that has been silent longest goes, or else the one that has been in no room longest,
  /// or else the one that has waited longest alone in its room: a room of its own holds nobody's
  /// match, and would otherwise let a few accounts keep everybody out for as long as they like.
  template <typename Filter>
  bool MakeWay(Filter isCandidate) {
    enum class EUse { Silent, Roomless, WaitingAlone };
    ENetPeer* chosen = nullptr;
    std::pair<EUse, double> chosenRank;
    for (const auto& [peer, entry] : Peers) {
      if (!isCandidate(peer)) continue;
      EUse use = EUse::Silent;
      if (Service.IsInRoom(entry.Id)) {
        if (!Service.IsWaitingAlone(entry.Id)) continue;
        use = EUse::WaitingAlone;
      } else if (Service.HasSaidHello(entry.Id)) {
        use = EUse::Roomless;
      }
      const double since = use == EUse::Silent     ? entry.ConnectedAt
                           : use == EUse::Roomless ? entry.LastInRoom
                                                   : entry.AloneSince.value_or(Now());
      const std::pair rank{use, since};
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
      const auto largest = std::ranges::max_element(
          Peers, {}, [&](const auto& each) { return Backlogs[each.first - Host->peers].Bytes; });
      // What the service's own goodbyes still hold goes with them.
      if (largest == Peers.end() || Backlogs[largest->first - Host->peers].Bytes == 0) return;
      Log::Warning("[RoomService] Dropping a peer that takes in less than its room sends");
      Drop(largest->first, true);
    }
  }

  /// Takes back the places of the oldest handshakes while too few are free. The service's own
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
      const auto oldest =
          std::ranges::min_element(Handshakes, {}, [](const auto& each) { return each.second; });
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
    if (found != Peers.end()) {
      Service.OnPacket(found->second.Id, {packet->data, packet->dataLength});
    }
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
  _network->FreePlaces();
  _network->Service.Expire(_network->Now());
  enet_host_flush(_network->Host);
}

}  // namespace Velmora::Backend
