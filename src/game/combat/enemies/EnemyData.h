// The kinds of enemy, and the values that travel from the wave data to an enemy and to the peer.
#pragma once

#include <cstdint>
#include <string>

#include "game/Namespace.h"
#include "protocol/MatchRules.h"

namespace Lumaris {

enum class EEnemyType {
  NotDefined = -1,

  Normal = 1,
  Big = 2,
  Small = 3,
  NormalEnemyStart = Normal,
  NormalEnemyEnd = Small,

  GhostPvp = 101,
  GhostCoOp = 102,

  BossMeteo = 1001,
  BossChill = 1003,
  BossMortar = 1004,
  BossHack = 1005,
  BossEnemyStart = BossMeteo,
  BossEnemyEnd = BossHack,

  /// Replaced by a real boss before it spawns.
  BossRandom1 = 1101,
  BossRandomStart = BossRandom1,
  BossRandomEnd = BossRandom1,
};

static_assert(static_cast<int>(EEnemyType::BossEnemyStart) == MatchRules::FirstBossType &&
              EEnemyType::BossRandomStart > EEnemyType::BossEnemyStart);

namespace EnemyDataExtensions {

constexpr bool IsBoss(EEnemyType type) {
  return (type >= EEnemyType::BossEnemyStart && type <= EEnemyType::BossEnemyEnd) ||
         (type >= EEnemyType::BossRandomStart && type <= EEnemyType::BossRandomEnd);
}

constexpr bool IsNormal(EEnemyType type) {
  return type >= EEnemyType::NormalEnemyStart && type <= EEnemyType::NormalEnemyEnd;
}

constexpr bool IsEnemyBySkill(EEnemyType type) {
  return type == EEnemyType::GhostPvp || type == EEnemyType::GhostCoOp;
}

/// Ghosts stay upright when the road turns.
constexpr bool RotationRequiredByLine(EEnemyType type) { return !IsEnemyBySkill(type); }

constexpr int ToInt(EEnemyType type) { return static_cast<int>(type); }

/// The side of the hit box; most kinds take `defaultSize`, the width of their picture.
constexpr int GetSize(EEnemyType type, int defaultSize) {
  if (type == EEnemyType::Big) return 90;
  if (type == EEnemyType::Small) return 50;
  return defaultSize;
}

/// One template serves every kind.
std::string GetTemplatePath(EEnemyType type);

/// Draws, from the synced stream, one of the bosses that the enemy sheet lists for `type`.
EEnemyType GetRandomBossType(EEnemyType type);

/// `type` itself, or a drawn boss in place of the random one.
EEnemyType ResolveRandomBoss(EEnemyType type);

}  // namespace EnemyDataExtensions

struct EnemyData {
  EnemyData() = default;
  EnemyData(EEnemyType type, int hp)
      : Type(type),
        Hp(hp),
        OriginHp(hp),
        BossBonusHpThreshold(EnemyDataExtensions::IsBoss(type) ? hp / 2 : -1) {}

  EEnemyType Type = EEnemyType::NotDefined;
  int Hp = 0;
  int OriginHp = 0;
  /// A boss pays a bonus once its hit points fall below this.
  int BossBonusHpThreshold = 0;
  bool BossHalfBonusReceived = false;
  /// The share, not the percentage, that is added to every hit.
  float CrackPercent = 0;
  /// Laps completed on a loop road.
  int CircleLineRotateCount = 0;
};

/// Why an enemy stands still. It walks again when no cause is left.
enum class EMoveLockBy {
  NotDefined = 0,
  SkillLock = 1,
  BossUseSkill = 2,
  MoveBack = 3,
  WaySkill = 4,
  SkillRock = 5,
  SkillTrap = 6,
  SkillClock = 7,
};

}  // namespace Lumaris
