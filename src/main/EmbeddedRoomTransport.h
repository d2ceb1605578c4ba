// Links the room client to a room service in the same process: the same bytes, without sockets.
#pragma once

#include <utility>

#include "backend/rooms/RoomService.h"
#include "platform/rooms/RoomTransport.h"

namespace Velmora {

/// The service must outlive it.
class EmbeddedRoomTransport final : public IRoomTransport {
 public:
  explicit EmbeddedRoomTransport(Backend::RoomService& service) : _service(service) {}
  // The callbacks given to the service hold `this`, so the peer must be detached before the object
  // goes.
  ~EmbeddedRoomTransport() override { Close(); }

  void Open() override {
    // Reopening drops the former peer and its unread packets, so two links never mix.
    Close();
    _peer = _service.Attach({
        .Send = [this](RoomPacket packet) { _arrivals.Packets.push_back(std::move(packet)); },
        .Close = [this] { _arrivals.IsLost = true; },
    });
  }
  void Close() override {
    // The id is zeroed as it is handed over, so one peer is not detached twice. The arrivals are
    // cleared afterwards, which also drops anything that came in during the detach.
    _service.Detach(std::exchange(_peer, 0));
    _arrivals = {};
  }
  void Send(RoomPacket packet) override { _service.OnPacket(_peer, packet); }
  // Never waits and never splits a packet, so the last one may pass the limit: of three packets
  // weighing 40 each, a limit of 50 hands over two.
  Arrivals Receive(int /*waitMs*/, size_t mostBytes) override {
    auto kept = _arrivals.Packets.begin();
    for (size_t bytes = 0; kept != _arrivals.Packets.end() && bytes < mostBytes; ++kept) {
      bytes += RoomPacketWeight(*kept);
    }
    // `IsLost` goes out only with the last packets, so the reader gets everything that came before
    // the loss.
    if (kept == _arrivals.Packets.end()) return std::exchange(_arrivals, {});
    Arrivals handed{.Packets = {std::make_move_iterator(_arrivals.Packets.begin()),
                                std::make_move_iterator(kept)}};
    _arrivals.Packets.erase(_arrivals.Packets.begin(), kept);
    return handed;
  }

 private:
  Backend::RoomService& _service;
  Backend::RoomService::PeerId _peer = 0;
  Arrivals _arrivals;
};

}  // namespace Velmora
