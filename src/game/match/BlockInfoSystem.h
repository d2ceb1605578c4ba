// What combat and the skill popup need to know of each tower skill, beside its numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/combat/targeting/EEnemyTargetingWay.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

/// One line of the skill popup.
struct BlockSkillInfo {
  /// The key of the value among the skill's info values.
  std::string SkillInfo;
  /// How the value is shown; may be empty.
  std::string DataType;
  int ImageId = 0;

  bool operator==(const BlockSkillInfo&) const = default;
};

struct BlockInfo {
  EBlockSkillType Type = EBlockSkillType::None;
  EBlockSkillCategory Category = EBlockSkillCategory::SetUp;
  EEnemyTargetingWay TargetingWay = EEnemyTargetingWay::Front;
  /// The skill reacts when one of its towers changes level.
  bool LevelChangeDetectable = false;
  std::vector<BlockSkillInfo> SkillInfos;
  std::vector<int> GalaxyInfo;
};

namespace BlockInfoSystem {

/// Reads the block_skill sheet.
void Initialize();
/// An unknown type is logged and answered with Fire's record.
const BlockInfo& Get(EBlockSkillType type);

/// From "key:image[:type],...".
std::vector<BlockSkillInfo> GetBlockSkillInfos(std::string_view info);
std::vector<int> GetGalaxyInfos(std::string_view info);

/// 1 for a skill that fires single bullets.
int GetMultiShotBulletCount(int groupId, EBlockSkillType skillType, int level);
/// The most bullets that one shot of the skill fires at any level: 1 for single bullets.
int GetMostMultiShotBulletCount(int groupId, EBlockSkillType skillType);
float GetMultiShotBulletDelay(int groupId, EBlockSkillType skillType, int level);

}  // namespace BlockInfoSystem
}  // namespace Lumaris
