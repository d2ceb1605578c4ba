// The two solo events: starting their matches, their bonuses and their ranks.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singleton/Singleton.h"

namespace Lumaris {

// TODO(#11): the events.
class SoloModeManager : public Singleton<SoloModeManager> {
 public:
  bool HasSwitchTutorialDone() const { return false; }
  bool HasGalaxyPowerBonus(int eventType) const { return false; }
  void SetGalaxyPowerBonus(bool active, int eventType, int eventId) {}

  int BoardSizeRow = 9;
  int BoardSizeCol = 6;
};

}  // namespace Lumaris
