// The anchors that lie in wait until an enemy steps on them, and then act once.
#pragma once

#include "game/combat/anchors/LineAnchorObject.h"

namespace Lumaris {

class StepAnchor : public LineAnchorObject {
 public:
  static constexpr int MovingSpeed = 400;

 protected:
  using LineAnchorObject::LineAnchorObject;

  Task<> Lay(int srcBlockId, Vec2 src, Vec2 dst, bool byRejoinData);
};

/// Blasts every enemy around the one that steps on it.
class LineAnchorMine final : public StepAnchor {
 public:
  LineAnchorMine() : StepAnchor("MineEffectAnim", 3) {}

  void Create(int srcBlockId, Vec2 src, Vec2 dst, int damage, int criticalRatio, int range,
              bool byRejoinData = false);
  void Remove() override;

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

 private:
  std::string GetOwnRejoinData() const override;
  void Restore(Vec3 position, const RejoinFields& fields) override;
  void OnCollideWith(Ref<EnemyObject> enemy) override;

  float _stunDuration = 0;
};

}  // namespace Lumaris
