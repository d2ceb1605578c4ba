// The skill whose hits may send an enemy back to the start of its road; a boss, only once. Each
// client rolls for itself, and tells the other.
#pragma once

#include <set>

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class SkillWormhole final : public BlockSkillControllerBase {
 public:
  void AddExcludeTarget(int enemyId) { _excludeTargets.insert(enemyId); }

  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;
  void Clear() override { _excludeTargets.clear(); }

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<int> _ratios;
  std::set<int> _excludeTargets;
};

}  // namespace Lumaris
