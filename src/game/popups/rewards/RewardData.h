// One card of the reward popup.
#pragma once

#include "game/Namespace.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

struct RewardData {
  enum class EContentsType { TowerReward = 0, TowerLevelUp = 1, Dia = 2, Gold = 3 };

  bool IsTower() const {
    return ContentsType == EContentsType::TowerReward ||
           ContentsType == EContentsType::TowerLevelUp;
  }

  EContentsType ContentsType = EContentsType::TowerReward;
  EBlockSkillType SkillType = EBlockSkillType::None;
  /// The cards gained, or the amount of the currency.
  int Count = 0;
};

}  // namespace Lumaris
