#include "game/skills/periodic/PeriodicSkill.h"

#include "engine/Time.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void PeriodicSkill::Update() {
  _advancedTime += Time::SmoothDelta();
  ForEachActiveData([this](int blockId, TowerTimer timer) {
    if (_advancedTime - timer.LastTime < timer.CoolTime) return;
    timer.LastTime = _advancedTime;
    SetActiveData(blockId, timer);
    Act(blockId, timer.Level);
  });
}

// Nothing resets a board today; with every timer gone, the clock may as well start again.
void PeriodicSkill::OnReset() {
  Clear();
  _advancedTime = 0;
}

void PeriodicSkill::OnBlockLevelUpgraded(Ref<BlockObject>, BlockDataPtr data,
                                         const std::vector<int>&, ELevelChangeBy) {
  StartTimer(*data);
}

void PeriodicSkill::OnBlockLevelDowngraded(Ref<BlockObject>, BlockDataPtr data) {
  if (IsGone(*data)) RemoveActiveData(data->BlockId);
}

void PeriodicSkill::StartTimer(const BlockData& tower) {
  // A rejoin text may name any block.
  if (!tower.IsTower() || tower.SkillType != SkillType) return;
  AddActiveData(tower.BlockId,
                {tower.Level, _advancedTime, GetSkillDataByLevel(_coolTimes, tower.Level)});
}

}  // namespace Lumaris
