// The skills that fly a trail of their own in place of the plain bullet.
#pragma once

#include <map>

#include "engine/tasks/Task.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris {

class TrailEffect;

class SpecialBulletSkill : public BlockSkillControllerBase, public ISpecialBulletSpawnable {
 public:
  Task<Ref<Node>> DisplaySpecialBulletObject() override;
  int GetSpecialBulletSpeed() const override { return Match3Config::BulletSpeed; }
  void OnPreMove(Ref<Node> view) override;
  void OnPostMove(Ref<Node> view) override;

 protected:
  explicit SpecialBulletSkill(EEffectType trailType) : _trailType(trailType) {}

  const EEffectType _trailType;

 private:
  /// Lets the trail fade where it is, and then returns it to its pool.
  virtual Task<> FadeOut(Ref<TrailEffect> trail) = 0;
};

/// Fires several arcing bullets at once.
class SalvoSkill : public SpecialBulletSkill, public IBulletMultiShootable {
 public:
  void Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) override;
  int GetCount(int level) const override { return GetSkillDataByLevel(_count, level); }
  int GetMostCount() const override;
  float GetDelay(int) const override { return 0; }

 protected:
  using SpecialBulletSkill::SpecialBulletSkill;

  std::vector<int> _count;

 private:
  Task<> FadeOut(Ref<TrailEffect> trail) override;
};

class SkillFireworks final : public SalvoSkill {
 public:
  SkillFireworks() : SalvoSkill(EEffectType::FireworksBullet) {}

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
};

/// Its bullets also hit the enemies around their targets.
class SkillRocket final : public SalvoSkill {
 public:
  SkillRocket() : SalvoSkill(EEffectType::RocketBullet) {}

  void PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<int> _range;
};

/// A tower's damage grows for as long as it keeps hitting the same enemy.
class SkillLaser final : public SpecialBulletSkill {
 public:
  SkillLaser() : SpecialBulletSkill(EEffectType::LaserBullet) {}

  void PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) override;
  void Clear() override { _buffPercentById.clear(); }

 private:
  struct SkillLaserData {
    /// Not the enemy's object, which is reused.
    int TargetId = -1;
    /// Hits in a row, after the first.
    int AttackedCount = 0;
  };

  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  Task<> FadeOut(Ref<TrailEffect> trail) override;

  std::vector<int> _damageIncreaseRange;
  /// By block id.
  std::map<int, SkillLaserData> _buffPercentById;
};

}  // namespace Lumaris
