// The skill whose bullets may hold an enemy for a while. Each client rolls for its own copy.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class SkillLock final : public BlockSkillControllerBase {
 public:
  void PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  Task<> Lock(Lease<EnemyObject> target, float seconds);

  std::vector<int> _ratios;
  std::vector<float> _lockTimes;
};

}  // namespace Lumaris
