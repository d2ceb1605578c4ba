// The skill whose hits set an enemy burning. It deals its bullets' hits itself.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/Burns.h"

namespace Lumaris {

class SkillFire final : public BlockSkillControllerBase {
 public:
  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;
  void Update() override;
  void Clear() override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  Task<> Ignite(Burn burn);

  std::vector<float> _durations;
  std::vector<int> _damages;
  Burns _burns;
  float _advancedTime = 0;
};

}  // namespace Lumaris
