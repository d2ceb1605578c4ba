// Why a tower's level changes.
#pragma once

namespace Lumaris {

enum class ELevelChangeBy {
  NotDefined = 0,
  /// A match.
  RemoveBlock = 1,
  RainbowBlock = 2,
  MixBoss = 3,
  SkillBless = 4,
};

}  // namespace Lumaris
