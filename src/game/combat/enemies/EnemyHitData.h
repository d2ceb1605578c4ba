// The records that describe one change of an enemy's hit points.
#pragma once

#include <cstdint>

#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

class EnemyObject;
struct BulletData;

enum class EEnemyHitBy : uint8_t {
  /// A tower's bullet.
  Block = 0,
  SkillFire = 1,
  SkillElectric = 2,
  SkillLightning = 3,
  SkillVolcano = 4,
  SkillPoison = 5,
  SkillMeteo = 6,
  SkillSuicideBomb = 7,
  SkillSnowBall = 8,
  SkillMine = 9,
  SkillStorm = 10,
  SkillGhost = 11,
  SkillFireWall = 12,
  SkillPredator = 13,
  SkillPotion = 14,
  SkillSolar = 15,
  SkillRocket = 16,
  SkillShield = 17,
  SkillShotgun = 18,
  SkillWave = 19,
};

enum class EEnemyHealBy : uint8_t { SkillPotion = 0 };

/// The look of a floating number; also known as `EnemyHpEffect::EType`.
enum class EEnemyHpEffectType { White = 0, Yellow = 1, Rainbow = 2, Green = 3 };

struct EnemyHitData {
  /// Rolls the critical share itself; a hacked tower never gets one.
  static EnemyHitData CreateByBullet(int groupId, const EnemyObject& target, const BulletData& data,
                                     int damage, bool forceCritical, EEnemyHitBy by);
  static EnemyHitData CreateBySkill(int groupId, const EnemyObject& target, int damage,
                                    int criticalDamage, EEnemyHitBy by, int srcBlockId);

  /// Critical and crack shares included.
  int AttackDamage = 0;
  EEnemyHitBy HitBy = EEnemyHitBy::Block;
  /// `None` for the hits of skills.
  EBlockSkillType SrcBlockSkillType = EBlockSkillType::None;
  int SrcBlockId = -1;
  bool IsCritical = false;
  /// The attacker's board.
  int GroupId = 0;
};

struct EnemyHealData {
  static EnemyHealData CreateBySkill(int groupId, int healAmount, EEnemyHealBy by,
                                     EBlockSkillType srcBlockSkillType, int srcBlockId) {
    return {healAmount, by, srcBlockSkillType, srcBlockId, groupId};
  }

  int HealAmount = 0;
  EEnemyHealBy HealBy = EEnemyHealBy::SkillPotion;
  EBlockSkillType SrcBlockSkillType = EBlockSkillType::None;
  int SrcBlockId = -1;
  /// The healer's board.
  int GroupId = 0;
};

namespace EnemyHitByExtension {
EEnemyHpEffectType ToHpEffectType(const EnemyHitData& hit);
}

namespace EnemyHealByExtension {
EEnemyHpEffectType ToHpEffectType(const EnemyHealData& heal);
}

}  // namespace Lumaris
