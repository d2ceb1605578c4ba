/*
 * Collects the blocks of a merge and stores what GetNextGauge makes of them as the tower's new
 * gauge.
 */
#include "game/skills/gauges/GaugeSkill.h"

#include "game/match/Match3.h"
#include "game/match/SyncRandom.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"

namespace Lumaris {

void GaugeSkill::UpdateGauge(int index, const std::vector<int>& removedIndexes) {
  const auto blocks = Match3::Blocks[GroupId];
  std::vector<BlockDataPtr> merged;
  for (const int cell : removedIndexes) {
    // Also finds a block still moving to the cell; empty cells are skipped.
    if (const BlockDataPtr block = blocks->GetBlockDataAtOrMovingTo(cell)) merged.push_back(block);
  }
  if (const BlockDataPtr tower = blocks->DataAt(index))
    tower->GaugeInfo = GetNextGauge(*tower, merged);
}

uint8_t GaugeSkill::DrawGauge(const BlockData& tower) const {
  // Both clients must draw equally often and in the same order, or their gauges drift apart.
  return SyncRandom::GetGaugeData(GroupId, SkillType, IndexUtil::ColumnOf(tower.Index));
}

}  // namespace Lumaris
