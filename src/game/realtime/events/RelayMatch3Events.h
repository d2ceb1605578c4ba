// Replays the other client's match events on this client's copy of the match. An event is checked
// whole before any of it is applied; a bad one is logged and dropped.
#pragma once

#include "game/realtime/events/Match3EventSender.h"
#include "game/realtime/events/RoomEventReceiver.h"

namespace Lumaris {

class RelayMatch3Events : public Match3EventSender, public RoomEventReceiver {
 public:
  void OnEvent(const RoomEvent& event) override;
};

}  // namespace Lumaris
