/*
 * Decides whether a block's skill may act, and carries the blocks that have records through a
 * rejoin as text. Only ids travel: the subclass rebuilds each record from the id and the block's
 * data at that moment.
 */
#include "game/skills/UpdatableBlockSkillBase.h"

#include "base/Text.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/ObstacleWrapper.h"

namespace Lumaris {

bool PerBlockSkillBase::IsActivatable(int blockId) const {
  const Ref<BlockWrapper> blocks = Match3::Blocks[GroupId];
  const BlockDataPtr block = blocks->GetBlockDataById(blockId);
  if (!block || block->HasIceBox) return false;
  return !Match3::Obstacles[GroupId]->HasObstacleAt(blocks->GetBlockIndexById(blockId));
}

std::string PerBlockSkillBase::GetRejoinData() const {
  std::string text;
  for (const int blockId : ActiveBlockIds()) {
    // A record can outlast its block, so an id that the board no longer knows is left out.
    if (Match3::Blocks[GroupId]->GetBlockDataById(blockId)) text += fmt::format("{},", blockId);
  }
  return text;
}

void PerBlockSkillBase::UpdateByRejoinData(const std::string& text) {
  for (const std::string& piece : SplitNonEmpty(text, ',')) {
    const int blockId = ToInt(piece);
    const BlockDataPtr block = Match3::Blocks[GroupId]->GetBlockDataById(blockId);
    if (block) AddActiveDataByRejoinData(blockId, block);
  }
}

}  // namespace Lumaris
