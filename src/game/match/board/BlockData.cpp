/*
 * Builds the shared record of a fresh block: fields not named here keep the header's defaults,
 * such as level 0.
 */
#include "game/match/board/BlockData.h"

#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris {

BlockDataPtr BlockData::Create(int groupId, int blockId, int index, EBlockType type) {
  return std::make_shared<BlockData>(BlockData{
      .BlockId = blockId,
      .Index = index,
      .Type = type,
      .SkillType = Match3BlockSkillController::GetBlockSkillTypeByBlockType(groupId, type),
  });
}

}  // namespace Lumaris
