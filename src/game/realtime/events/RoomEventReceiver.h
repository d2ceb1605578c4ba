// The base of the objects that hear the room's events between `Initialize` and `Dispose`.
#pragma once

#include <optional>

#include "game/Namespace.h"
#include "platform/rooms/RoomListener.h"

namespace Lumaris {

class RoomEventReceiver : public IRoomListener {
 public:
  ~RoomEventReceiver() override { Dispose(); }

  void Initialize();
  void Dispose();

 protected:
  static bool IsFromOtherPlayer(const RoomEvent& event);
  /// The byte with which the payload begins.
  static std::optional<uint8_t> KindOf(const RoomEvent& event);
  static void LogMalformed(const RoomEvent& event);
  /// Whether the sender may decide what only the master decides; logs an event that it may not.
  static bool IsFromMaster(const RoomEvent& event);
};

}  // namespace Lumaris
