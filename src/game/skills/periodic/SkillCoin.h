// The skill whose towers earn coins at intervals. Each client pays both boards by itself.
#pragma once

#include "game/skills/periodic/PeriodicSkill.h"

namespace Lumaris {

class SkillCoin final : public PeriodicSkill {
 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void Act(int blockId, int level) override;

  std::vector<int> _coins;
};

}  // namespace Lumaris
