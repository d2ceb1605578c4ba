#include "backend/rooms/EnetRoomServer.h"

#include <enet/enet.h>
#include <fmt/core.h>

#include <stdexcept>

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
  RoomService& Service;
  ENetHost* Host = nullptr;
  std::map<ENetPeer*, RoomService::PeerId> Peers;

  void OnConnect(ENetPeer* peer) {
    enet_peer_timeout(peer, 0, RoomLinkTimeoutMs, RoomLinkTimeoutMs);
    OnDisconnect(peer);
    Peers[peer] = Service.Attach({.Send = [peer](RoomPacket bytes) { SendTo(peer, bytes); },
                                  .Close = [peer] { enet_peer_disconnect_later(peer, 0); }});
  }

  void OnReceive(ENetPeer* peer, ENetPacket* packet) {
    const ScopeGuard release([packet] { enet_packet_destroy(packet); });
    const auto found = Peers.find(peer);
    if (found != Peers.end()) Service.OnPacket(found->second, {packet->data, packet->dataLength});
  }

  void OnDisconnect(ENetPeer* peer) {
    if (const auto entry = Peers.extract(peer)) Service.Detach(entry.mapped());
  }
};

EnetRoomServer::EnetRoomServer(RoomService& service, const std::string& host, uint16_t port)
    : _network(new Network{service}) {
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
  for (const auto& [peer, id] : _network->Peers) enet_peer_disconnect_now(peer, 0);
  for (const auto& [peer, id] : _network->Peers) _network->Service.Detach(id);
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
      case ENET_EVENT_TYPE_DISCONNECT: _network->OnDisconnect(event.peer); break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  enet_host_flush(_network->Host);
}

}  // namespace Velmora::Backend
