// The steps that many skills share: chances, shares, hits and effects on enemies.
#pragma once

#include <limits>
#include <vector>

#include "engine/lifetime/Ref.h"
#include "engine/tasks/Task.h"
#include "game/combat/bullets/BulletData.h"
#include "game/combat/enemies/EnemyHitData.h"

namespace Lumaris {

class ParticleEffect;
enum class EEffectType;

/// To the nearest whole number; a half goes to the even neighbour.
int PercentOf(int value, double percent);
/// From this client's own random source.
bool RollPercent(int chance);
/// The attack damage of the bullet's tower, with its galaxy power.
int BlockDamage(const BulletData& bullet);
/// The matched cells, or 1 for a raise without a match, times the tower's galaxy power.
int MergeCount(const BlockData& tower, const std::vector<int>& removedIndexes);

/// For a tower that has just been lowered: whether it is a tower no longer.
bool IsGone(const BlockData& tower);
/// False also once the enemy's object serves another enemy.
bool IsAlive(const Lease<EnemyObject>& enemy);

// Each hit rolls its own critical share, and answers whether the enemy took it.

/// With the critical chance of the place where the tower now stands.
bool StrikeFromTower(int groupId, EnemyObject& enemy, int damage, EEnemyHitBy by, int srcBlockId);
/// With a critical chance that was read when the cause set out.
bool StrikeByRatio(int groupId, EnemyObject& enemy, int damage, int criticalRatio, EEnemyHitBy by,
                   int srcBlockId = -1);
/// Everyone but `target` in the square of side `range` around it.
void StrikeAround(int groupId, const EnemyObject& target, int range, int damage, EEnemyHitBy by,
                  int srcBlockId);

/// Plays an effect at the enemy's size. Empty when it cannot be shown.
Task<Ref<ParticleEffect>> ShowOnEnemy(EEffectType type, Ref<EnemyObject> enemy, float seconds = 0,
                                      float maxScale = std::numeric_limits<float>::max());

}  // namespace Lumaris
