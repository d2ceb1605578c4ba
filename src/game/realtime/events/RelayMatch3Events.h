// Replays the other client's match events on this client's copy of the match. An event is checked
// whole before any of it is applied; a bad one is logged and dropped.
#pragma once

#include <vector>

#include "game/realtime/events/Match3EventSender.h"
#include "game/realtime/events/RoomEventReceiver.h"

namespace Lumaris {

class RelayMatch3Events : public Match3EventSender, public RoomEventReceiver {
 public:
  void OnEvent(const RoomEvent& event) override;
  /// Whether the alert of the other's give-up is up: the match is decided here, and the other's
  /// leaving that follows it is no news.
  static bool IsSurrenderAlertUp();

  /// From a rejoin snapshot's arrival until the match stands again, what the other side does
  /// comes after the snapshot, and the match that it acts on is being built: it is kept, and
  /// `ApplyHeld` replays it in the room's order, or `DropHeld` forgets it with a rebuild that
  /// failed. Dropped, a meteor, a box or a swap on the other's board would be missing from the
  /// copy here for good.
  void HoldWhileRebuilding() { _isHolding = true; }
  void ApplyHeld();
  void DropHeld();
  /// Many times what a peer sends in the seconds of a rebuild; past it the peer floods, and the
  /// rest is dropped, so that it cannot fill this client's memory.
  static constexpr size_t MaxHeldEvents = 4096;

 private:
  bool _isHolding = false;
  bool _hasOverflowed = false;
  std::vector<RoomEvent> _held;
};

}  // namespace Lumaris
