// The event tab.
// TODO(#12): the events.
#pragma once

#include "base/Geometry.h"
#include "game/lobby/LobbyViewBase.h"

namespace Lumaris {

class LobbyEvent : public LobbyViewBase {
 public:
  Vec3 RankTabPosition() const { return {}; }
  Vec3 PlayButtonPosition() const { return {}; }
};

}  // namespace Lumaris
