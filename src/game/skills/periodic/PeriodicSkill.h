// The base of skills whose towers each act on a timer of their own. A raise restarts the timer.
#pragma once

#include "game/skills/SkillCapabilities.h"
#include "game/skills/UpdatableBlockSkillBase.h"

namespace Lumaris {

struct TowerTimer {
  /// The level that the tower was last raised to; losing one does not change it.
  int Level = 0;
  /// On the skill's clock.
  float LastTime = 0;
  float CoolTime = 0;
};

class PeriodicSkill : public UpdatableBlockSkillBase<TowerTimer>,
                      public IBlockLevelChangeDetectable {
 public:
  void Update() override;
  void OnReset() override;
  void OnBlockLevelUpgraded(Ref<BlockObject> view, BlockDataPtr data,
                            const std::vector<int>& removedBlockIndexes,
                            ELevelChangeBy by) override;
  void OnBlockLevelDowngraded(Ref<BlockObject> view, BlockDataPtr data) override;

 protected:
  /// The tower's timer has run out, and has been started again already.
  virtual void Act(int blockId, int level) = 0;
  virtual void StartTimer(const BlockData& tower);
  void AddActiveDataByRejoinData(int, BlockDataPtr block) override { StartTimer(*block); }

  /// Seconds, by level.
  std::vector<float> _coolTimes;
  /// The skill's clock, which stands while the board's skills are paused.
  float _advancedTime = 0;
};

}  // namespace Lumaris
