// The base of the skills whose towers carry a gauge, which changes only when they are raised. Both
// clients work every gauge out for themselves.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris {

class GaugeSkill : public BlockSkillControllerBase, public IGaugeBlockControllable {
 public:
  void UpdateGauge(int index, const std::vector<int>& removedIndexes) override;

 protected:
  /// From the streams that both clients share.
  uint8_t DrawGauge(const BlockData& tower) const;

 private:
  /// `merged` holds the tower itself too, and is empty for a raise without a match.
  virtual uint8_t GetNextGauge(const BlockData& tower,
                               const std::vector<BlockDataPtr>& merged) const = 0;
};

}  // namespace Lumaris
