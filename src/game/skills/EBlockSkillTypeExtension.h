// What is fixed for each block skill, and the names and pictures of skills and their rareness.
#pragma once

#include <string>
#include <string_view>

#include "game/combat/bullets/BulletData.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Sprite;
}

namespace Lumaris {

enum class EEffectType;

namespace EBlockSkillTypeExtension {

EBulletMovingType BulletMovingType(EBlockSkillType type);
bool IsBulletDestroyEffectRequired(EBlockSkillType type);
/// Whether the skill, rather than its bullet, deals the damage.
bool IsBulletDamageSkillDamage(EBlockSkillType type);
bool HasSpecialBullet(EBlockSkillType type);
/// Whether the skill is wasted on a few enemies.
bool IsSkillAttackCrowdedEnemies(EBlockSkillType type);
bool IsLevelChangeDetectable(EBlockSkillType type);

bool IsGaugeBlock(EBlockSkillType type);
/// The value of a full gauge.
uint8_t GetMaxGaugeValue(EBlockSkillType type);
/// How many marks the gauge has.
int GetMaxGaugeCount(EBlockSkillType type);
EEffectType GetGaugeBlockMaxEffect(EBlockSkillType type);

EBlockSkillRareness ToRareness(std::string_view text);
/// `NotDefined`, and logged, for a type without a row.
EBlockSkillRareness ToRareness(EBlockSkillType type);
/// As for the type that the id names (`FromId`); an id that names none is logged as it came.
EBlockSkillRareness ToRareness(int64_t id);
/// -1, 0 or 1: by rareness, then by number.
int CompareRareness(EBlockSkillType lhs, EBlockSkillType rhs);
/// A card's class, counted from 1 at the class that its rareness starts with.
int ToClassBase1(EBlockSkillRareness rareness, int cardClass);

std::string ToNameString(EBlockSkillType type);
std::string ToNameString(EBlockSkillRareness rareness);
Sprite ToSprite(EBlockSkillType type);
Sprite ToUiSprite(EBlockSkillType type);
Sprite ToUiSprite(EBlockSkillRareness rareness);
Sprite ToRewardSprite(EBlockSkillRareness rareness);

}  // namespace EBlockSkillTypeExtension

namespace BlockSkillCategoryExtensionMethod {
std::string ToCategoryString(EBlockSkillCategory category);
}

}  // namespace Lumaris
