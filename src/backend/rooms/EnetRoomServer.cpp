#include "backend/rooms/EnetRoomServer.h"

#include <enet/enet.h>
#include <fmt/core.h>

#include <chrono>
#include <stdexcept>

#include "base/Log.h"
#include "base/ScopeGuard.h"

namespace Velmora::Backend {
namespace {

constexpr size_t MaxPeers = 256;
constexpr size_t ChannelCount = 1;
/// So that a flood cannot keep the caller from noticing that it should stop.
constexpr int MaxEventsPerPoll = 4096;
// ENet never acknowledges a packet above its limit, and its sender goes on until it times out.
// Above the protocol's own limit, the service sees the packet and drops the sender at once.
constexpr size_t MaxAssembledSize = 2 * MaxRoomPacketSize;

void SendTo(ENetPeer* peer, const RoomPacket& bytes) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(peer, 0, packet) < 0) enet_packet_destroy(packet);
}

}  // namespace

struct EnetRoomServer::Network {
  struct Entry {
    RoomService::PeerId Id = 0;
    double ConnectedAt = 0;
  };

  RoomService& Service;
  Clock Now;
  ENetHost* Host = nullptr;
  std::map<ENetPeer*, Entry> Peers;

  void OnConnect(ENetPeer* peer) {
    OnDisconnect(peer);
    if (!MakeRoomFor(peer->address.host)) {
      Log::Warning("[RoomService] Refusing another peer from one address");
      return enet_peer_disconnect_now(peer, 0);
    }
    enet_peer_timeout(peer, 0, RoomLinkTimeoutMs, RoomLinkTimeoutMs);
    const RoomService::PeerId id =
        Service.Attach({.Send = [peer](RoomPacket bytes) { SendTo(peer, bytes); },
                        .Close = [peer] { enet_peer_disconnect_later(peer, 0); }});
    Peers[peer] = {id, Now()};
  }

  /// False if the address has its fill of peers that have said hello. Otherwise the oldest of its
  /// silent ones makes way, so that a flood from one address cannot keep a player of it out.
  bool MakeRoomFor(uint32_t address) {
    size_t count = 0;
    ENetPeer* oldestSilent = nullptr;
    for (const auto& [peer, entry] : Peers) {
      if (peer->address.host != address) continue;
      ++count;
      if (Service.HasSaidHello(entry.Id)) continue;
      if (!oldestSilent || entry.ConnectedAt < Peers.at(oldestSilent).ConnectedAt) {
        oldestSilent = peer;
      }
    }
    if (count < MaxPeersPerAddress) return true;
    if (!oldestSilent) return false;
    Drop(oldestSilent);
    return true;
  }

  void DropSilentPeers() {
    const double deadline = Now() - HelloSeconds;
    std::vector<ENetPeer*> silent;
    for (const auto& [peer, entry] : Peers) {
      if (entry.ConnectedAt <= deadline && !Service.HasSaidHello(entry.Id)) silent.push_back(peer);
    }
    if (!silent.empty()) Log::Warning("[RoomService] Dropping {} silent peers", silent.size());
    for (ENetPeer* peer : silent) Drop(peer);
  }

  void Drop(ENetPeer* peer) {
    OnDisconnect(peer);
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
    if (const auto entry = Peers.extract(peer)) Service.Detach(entry.mapped().Id, isDropped);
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
    _network->Host = enet_host_create(&address, MaxPeers, ChannelCount, 0, 0);
  }
  if (!_network->Host) {
    throw std::runtime_error(fmt::format("cannot listen for rooms on {}:{}", host, port));
  }
  _network->Host->maximumPacketSize = MaxAssembledSize;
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
    if (enet_host_service(_network->Host, &event, std::exchange(waitMs, 0)) <= 0) break;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: _network->OnConnect(event.peer); break;
      case ENET_EVENT_TYPE_RECEIVE: _network->OnReceive(event.peer, event.packet); break;
      case ENET_EVENT_TYPE_DISCONNECT:
        _network->OnDisconnect(event.peer, event.data != RoomGoodbyeCode);
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  _network->DropSilentPeers();
  _network->Service.Expire(_network->Now());
  enet_host_flush(_network->Host);
}

}  // namespace Velmora::Backend
