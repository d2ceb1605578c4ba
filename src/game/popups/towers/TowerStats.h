// The numbers of the tower popup as texts, from one row of the block_skill sheet. `level` is the
// tower level, from 1. A list tells what each block level adds to the first.
#pragma once

#include "game/popups/towers/SkillInfoItem.h"

namespace Velmora {
class StaticBlockSkill;
}

namespace Lumaris::TowerStats {

inline constexpr const char* NotAttackingTowerDamageDisplay = "-";

std::string GetAttackDamageByClass(const StaticBlockSkill& row, int level);
/// Empty when a level adds nothing.
std::string GetDamageByTowerLevelUp(const StaticBlockSkill& row);
std::vector<std::string> GetDamageByBlockUpgrade(const StaticBlockSkill& row);

/// Seconds between shots.
float GetAttackSpeedByClass(const StaticBlockSkill& row, int level);
std::vector<std::string> GetAttackSpeedByTowerUpgrade(const StaticBlockSkill& row);

/// `key` names the ability among the row's skill info, and `unit` follows its value.
SkillInfoItem::ItemData GetSpecialAbilityContents(const StaticBlockSkill& row, std::string_view key,
                                                  std::string_view unit, int level);

}  // namespace Lumaris::TowerStats
