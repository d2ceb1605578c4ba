/*
 * Answers what is fixed for a block skill from short type lists, and its rareness and name from
 * the static rows. The overloads of `ToRareness` for a type and for an id share one row lookup, on
 * which `CompareRareness` builds. Names and pictures come from keys made of a number, so the
 * numbers of the enums must agree with the text and sprite names.
 */
#include "game/skills/EBlockSkillTypeExtension.h"

#include <algorithm>
#include <initializer_list>

#include "base/Log.h"
#include "base/Numbers.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/BlockInfoSystem.h"
#include "game/presentation/effects/EEffectType.h"

namespace Lumaris {
namespace {

using enum EBlockSkillType;

bool IsAmong(EBlockSkillType type, std::initializer_list<EBlockSkillType> types) {
  return std::ranges::find(types, type) != types.end();
}

const char* ToLocaleKey(EBlockSkillCategory category) {
  switch (category) {
    case EBlockSkillCategory::SetUp: return "BLOCK_INFO_CATEGORY_SET_UP";
    case EBlockSkillCategory::Support: return "BLOCK_INFO_CATEGORY_SUPPORT";
    case EBlockSkillCategory::Buff: return "BLOCK_INFO_CATEGORY_BUFF";
    case EBlockSkillCategory::Interrupt: return "BLOCK_INFO_CATEGORY_INTERRUPT";
    case EBlockSkillCategory::Attack: return "BLOCK_INFO_CATEGORY_ATTACK";
    // The text key says SUMMON where the enumerator says `Skill`; the two names are tied only
    // here.
    case EBlockSkillCategory::Skill: return "BLOCK_INFO_CATEGORY_SUMMON";
  }
  // Reached by a number outside the enum, such as one cast from data.
  return "BLOCK_INFO_CATEGORY_NOT_DEFINED";
}

}  // namespace

namespace EBlockSkillTypeExtension {

EBulletMovingType BulletMovingType(EBlockSkillType type) {
  if (IsAmong(type, {Fireworks, Rocket})) return EBulletMovingType::Arc;
  return type == Crossbow ? EBulletMovingType::NonTargetStraight : EBulletMovingType::Straight;
}

bool IsBulletDestroyEffectRequired(EBlockSkillType type) { return type != Volcano; }

bool IsBulletDamageSkillDamage(EBlockSkillType type) {
  return IsAmong(type, {Fire, Lightning, Electric, Sniper});
}

bool HasSpecialBullet(EBlockSkillType type) { return IsAmong(type, {Laser, Fireworks, Rocket}); }

bool IsSkillAttackCrowdedEnemies(EBlockSkillType type) {
  return IsAmong(type, {Meteo, SuicideBomb, SnowBall, Storm});
}

bool IsLevelChangeDetectable(EBlockSkillType type) {
  // `None` is turned away first, so the block info is never asked for it.
  return type != None && BlockInfoSystem::Get(type).LevelChangeDetectable;
}

// Follows from the mark count, so a new gauge skill needs an entry in `GetMaxGaugeCount` to be
// seen as one.
bool IsGaugeBlock(EBlockSkillType type) { return GetMaxGaugeCount(type) > 0; }

// The full value is not the mark count: `Solar` and `Clock` both have four marks, but are full at
// 15 and at 4. Skills without a gauge get 15 as well, so `IsGaugeBlock` has to be asked
// separately.
uint8_t GetMaxGaugeValue(EBlockSkillType type) {
  if (type == Clock) return 4;
  return type == Switch ? 1 : 0b1111;
}

int GetMaxGaugeCount(EBlockSkillType type) {
  if (IsAmong(type, {Solar, Clock})) return 4;
  return type == Switch ? 2 : 0;
}

EEffectType GetGaugeBlockMaxEffect(EBlockSkillType type) {
  return type == Solar ? EEffectType::SkillSolarBlockBg : EEffectType::NotDefined;
}

// The match is exact and case-sensitive: "Rare" gives `NotDefined`.
EBlockSkillRareness ToRareness(std::string_view text) {
  if (text == "normal") return EBlockSkillRareness::Normal;
  if (text == "rare") return EBlockSkillRareness::Rare;
  if (text == "hero") return EBlockSkillRareness::Hero;
  return text == "legend" ? EBlockSkillRareness::Legend : EBlockSkillRareness::NotDefined;
}

EBlockSkillRareness ToRareness(EBlockSkillType type) { return ToRareness(int64_t{ToInt(type)}); }

EBlockSkillRareness ToRareness(int64_t id) {
  // `FromId` makes `None` of an id such as 257, which a plain cast would turn into type 1. The log
  // below keeps the id as it came.
  const auto row = Statics::Instance()->GetBlockSkillType(FromId(id));
  if (row) return static_cast<EBlockSkillRareness>(row->Rareness);
  static Log::Unknowns unknown;
  unknown.Error(id, "[BlockSkill] {} has no block_skill row", id);
  return EBlockSkillRareness::NotDefined;
}

int CompareRareness(EBlockSkillType lhs, EBlockSkillType rhs) {
  if (lhs == rhs) return 0;
  // Pairs compare the rareness first and the type's number on a tie: `Rock` (14) comes before
  // `Coin` (15) if both are equally rare. `NotDefined` is -1 and sorts before the four real ones.
  return std::pair(ToRareness(lhs), lhs) < std::pair(ToRareness(rhs), rhs) ? -1 : 1;
}

// With an initial class of 3, card class 3 gives 1 and 5 gives 3; anything below 3 gives 1. An
// undefined rareness also gives 1, so the controllers, which raise by this minus one, then add no
// delta.
int ToClassBase1(EBlockSkillRareness rareness, int cardClass) {
  if (rareness == EBlockSkillRareness::NotDefined) return 1;
  const int initialClass = Statics::Instance()->GetInitialClassByRareness(rareness);
  return cardClass < initialClass ? 1 : SaturatingAdd(cardClass - initialClass, 1);
}

std::string ToNameString(EBlockSkillType type) {
  // A type without a row gets an empty name, and nothing is logged here.
  const auto row = Statics::Instance()->GetBlockSkillType(type);
  return row ? LocaleUtil::ToLocale(fmt::format("BLOCK_INFO_NAME_{0}", row->Id)) : "";
}

std::string ToNameString(EBlockSkillRareness rareness) {
  return LocaleUtil::ToLocale(fmt::format("BLOCK_INFO_RARENESS_{0}", ToInt(rareness)));
}

Sprite ToSprite(EBlockSkillType type) {
  return SpriteManager::Instance()->GetBlockSkillByType(type);
}

Sprite ToUiSprite(EBlockSkillType type) { return SpriteManager::Instance()->GetUiDeckImage(type); }

Sprite ToUiSprite(EBlockSkillRareness rareness) {
  // The number is the enum's value: `Hero` asks for "ui_deck_class_bg_3". Renumbering the rareness
  // would change the picture.
  return SpriteManager::Instance()->GetUiSprite(
      fmt::format("ui_deck_class_bg_{0}", ToInt(rareness)));
}

Sprite ToRewardSprite(EBlockSkillRareness rareness) {
  return SpriteManager::Instance()->GetUiSprite(fmt::format("reward_tower_{0}", ToInt(rareness)));
}

}  // namespace EBlockSkillTypeExtension

std::string BlockSkillCategoryExtensionMethod::ToCategoryString(EBlockSkillCategory category) {
  return LocaleUtil::ToLocale(ToLocaleKey(category));
}

}  // namespace Lumaris
