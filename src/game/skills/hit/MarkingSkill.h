// The base of skills whose hits leave a lasting percentage on an enemy, of which the largest stays.
#pragma once

#include <map>

#include "engine/tasks/Task.h"
#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class MarkingSkill : public BlockSkillControllerBase {
 public:
  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;
  void Update() override;
  void Clear() override { _activated.clear(); }

 protected:
  /// 0 for an enemy without the mark.
  float GetMark(const EnemyObject& enemy) const;

 private:
  struct Mark {
    float Percent = 0;
    Lease<EnemyObject> Target;
  };

  virtual float GetPercent(const BlockData& tower) const = 0;
  virtual void Apply(Ref<EnemyObject> target, float percent) = 0;
  /// Once for each enemy.
  virtual Task<> DisplayMark(Ref<EnemyObject> target) = 0;

  /// By enemy id.
  std::map<int, Mark> _activated;
};

}  // namespace Lumaris
