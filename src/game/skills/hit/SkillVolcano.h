// The skill whose bullets also hit the enemies around their target.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class SkillVolcano final : public BlockSkillControllerBase {
 public:
  void PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<int> _ranges;
};

}  // namespace Lumaris
