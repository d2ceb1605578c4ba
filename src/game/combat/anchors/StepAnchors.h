// The anchors that lie in wait until an enemy steps on them, and then act once.
//
// Only the authority's copy is stepped on: the enemies on the other side walk a little apart from
// its own, and one that is killed there before it arrives would leave the other copy lying on the
// road. The authority tells the other side, which then uses its copy up as well.
#pragma once

#include "game/combat/anchors/LineAnchorObject.h"

namespace Lumaris {

class StepAnchor : public LineAnchorObject {
 public:
  static constexpr int MovingSpeed = 400;

 protected:
  using LineAnchorObject::LineAnchorObject;

  Task<> Lay(int srcBlockId, Vec2 src, Vec2 dst, bool byRejoinData);
  bool ActsOnFirstTarget() const override;
  /// On the authority's side, to the other.
  void TellUsedUp(const EnemyObject& stepping) const;
};

/// Blasts every enemy around the one that steps on it.
class LineAnchorMine final : public StepAnchor {
 public:
  LineAnchorMine() : StepAnchor("MineEffectAnim", 3) {}

  void Create(int srcBlockId, Vec2 src, Vec2 dst, int damage, int criticalRatio, int range,
              bool byRejoinData = false);
  void Remove() override;
  void UseUpAsTold(Ref<EnemyObject> stepping) override { Remove(); }

 private:
  std::string GetOwnRejoinData() const override;
  void Restore(Vec3 position, const RejoinFields& fields) override;
  void OnCollideWith(Ref<EnemyObject> enemy) override;

  int _damage = 0;
  int _criticalRatio = 0;
  int _range = 0;
};

/// Holds the enemy that steps on it.
class LineAnchorTrap final : public StepAnchor {
 public:
  LineAnchorTrap() : StepAnchor("TrapLineAnchorAnim", 1) {}

  void Create(int srcBlockId, Vec2 src, Vec2 dst, float stunDuration, bool byRejoinData = false);
  void Remove() override;
  void UseUpAsTold(Ref<EnemyObject> stepping) override;
  /// Holds the enemy for the seconds, as the trap does once stepped on; the hold belongs to the
  /// enemy, and outlasts the trap.
  static void HoldEnemy(Ref<EnemyObject> enemy, float seconds);

 private:
  std::string GetOwnRejoinData() const override;
  void Restore(Vec3 position, const RejoinFields& fields) override;
  void OnCollideWith(Ref<EnemyObject> enemy) override;
  void Hold(Ref<EnemyObject> enemy);

  float _stunDuration = 0;
};

}  // namespace Lumaris
