// The two solo events: starting their matches, their bonuses and their ranks.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/Singleton.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

// TODO(#12): the two mode controllers.
class SoloModeControllerSupportTower : public Owner {
 public:
  EBlockSkillType SupportSkillType = EBlockSkillType::None;
  int SupportTowerLevel = 7;
};

class SoloModeControllerChallengeMode : public Owner {
 public:
  /// Whole seconds.
  int PlayTime() const { return 0; }
};

// TODO(#11): the events.
class SoloModeManager : public Singleton<SoloModeManager> {
 public:
  void Initialize() {}
  bool HasSwitchTutorialDone() const { return false; }
  bool HasGalaxyPowerBonus(int eventType) const { return false; }
  void SetGalaxyPowerBonus(bool active, int eventType, int eventId) {}

  int BoardSizeRow = 9;
  int BoardSizeCol = 6;
  Ref<SoloModeControllerSupportTower> SupportTower;
  Ref<SoloModeControllerChallengeMode> ChallengeMode;
};

}  // namespace Lumaris
