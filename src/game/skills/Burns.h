// The enemies that one skill has set alight: each takes a hit a second until its burn runs out.
#pragma once

#include <functional>

#include "base/OrderedMap.h"
#include "engine/lifetime/Ref.h"
#include "game/combat/enemies/EnemyHitData.h"

namespace Lumaris {

class ParticleEffect;

struct Burn {
  Lease<EnemyObject> Target;
  int Damage = 0;
  int CriticalRatio = 0;
  float TotalTime = 0;
  /// Counts the hits, not the clock.
  float PassedTime = 0;
  /// On the skill's clock.
  float LastAttackedTime = 0;
  Ref<ParticleEffect> Effect;
  /// The wall whose damage it has, if a wall lit it.
  int SrcFireWallId = 0;
};

class Burns {
 public:
  static constexpr float FireDelay = 1;

  /// Null for an enemy that does not burn.
  Burn* Find(int enemyId) { return _targets.Find(enemyId); }
  /// Replaces the burn that its target has.
  void Set(Burn burn);
  void Remove(int enemyId) { _targets.Remove(enemyId); }
  void Clear() { _targets.Clear(); }
  /// A burn that has run out starts over if `isRenewed(enemyId)`. A target that is gone, or that
  /// its burn's hit kills, leaves in the same update.
  void Update(int groupId, float now, EEnemyHitBy by,
              const std::function<bool(int)>& isRenewed = {});

 private:
  OrderedMap<int, Burn> _targets;
};

}  // namespace Lumaris
