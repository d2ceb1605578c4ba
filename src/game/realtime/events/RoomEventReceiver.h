// The base of the objects that hear the room's events between `Initialize` and `Dispose`.
#pragma once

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
};

}  // namespace Lumaris
