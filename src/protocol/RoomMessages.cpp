#include "protocol/RoomMessages.h"

#include "base/WireCodec.h"

namespace Velmora::RoomMessage {
namespace {

// Room for what the service adds, so that nothing it has accepted is too large to pass on.
constexpr size_t MaxRequestSize = MaxRoomPacketSize - 1024;

}  // namespace

RoomPacket EncodeToService(const ToService& message) { return WireCodec::Encode(message); }

RoomPacket EncodeToClient(const ToClient& message) { return WireCodec::Encode(message); }

std::optional<ToService> DecodeToService(std::span<const uint8_t> packet) {
  if (packet.size() > MaxRequestSize) return std::nullopt;
  return WireCodec::Decode<ToService>(packet);
}

std::optional<ToClient> DecodeToClient(std::span<const uint8_t> packet) {
  if (packet.size() > MaxRoomPacketSize) return std::nullopt;
  return WireCodec::Decode<ToClient>(packet);
}

}  // namespace Velmora::RoomMessage
