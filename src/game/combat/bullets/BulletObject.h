// One pooled bullet: it flies from a tower to where its target will be, and hits.
#pragma once

#include <vector>

#include "engine/tasks/Task.h"
#include "game/combat/bullets/BulletData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/match/Groupable.h"
#include "game/presentation/hud/ITowerInfoFocusable.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class BlockSkillControllerBase;
class ISpecialBulletSpawnable;
class ParticleEffect;

class BulletObject : public GroupableComponent, public ITowerInfoFocusable {
 public:
  static constexpr float BulletScale = 0.75f;

  /// A non-targeting bullet only flies. The bullet may be back in its pool when this returns.
  Task<> Attack(Lumaris::BulletData data, Ref<EnemyObject> target, bool isNonTargeting,
                EEnemyHitBy by);
  /// With a damage that is fixed now rather than worked out on arrival.
  void AttackWithDamage(Lumaris::BulletData data, Ref<EnemyObject> target, int damage,
                        EEnemyHitBy by);
  /// Ends the flight and returns the bullet to its pool.
  void SetDestroy(bool arrived);
  /// Calls a flight off without any effect.
  void Clear();

  void SetTowerInfoFocus() override;
  void ReleaseTowerInfoFocus() override;
  void BindFields(Fields& fields) override;

  Lumaris::BulletData BulletData;

 private:
  Task<bool> SetSpecialBullet(EBlockSkillType type);
  ISpecialBulletSpawnable* SpecialBulletController() const;
  void DrawPlainBullet();
  float GetBulletSize() const;
  Task<> DisplayGalaxyPowerBulletEffect();

  void Move();
  void MoveToTopSide();
  void MoveToTarget();
  void Face(Vec2 worldPosition);
  float FlightDepth() const;

  void ReleaseAttachments();
  void DisplayDestroyEffect(bool arrived) const;
  /// Whether the skill deals the damage, in its hooks.
  bool HasSkillDamage() const;
  /// True if the bullet's own hit landed.
  bool Strike();
  void ReturnToPool();

  Ref<SpriteRenderer> bulletRenderer;
  Ref<EnemyObject> _target;
  /// The skill that lent `_specialBullet`.
  Ref<BlockSkillControllerBase> _specialBulletController;
  Ref<Node> _specialBullet;
  EEnemyHitBy _hitBy = EEnemyHitBy::Block;
  /// 0 when the damage is worked out on arrival.
  int _preCalculatedDamage = 0;
  bool _isNonTargeting = false;
  bool _towerInfoFocused = false;
  std::vector<Lease<ParticleEffect>> _particleEffects;
};

}  // namespace Lumaris
