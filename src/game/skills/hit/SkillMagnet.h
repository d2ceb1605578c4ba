// The skill whose hits may push an enemy back. Each client rolls for itself, and tells the other.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class SkillMagnet final : public BlockSkillControllerBase {
 public:
  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<int> _ratios;
  std::vector<int> _knockBackLengths;
};

}  // namespace Lumaris
