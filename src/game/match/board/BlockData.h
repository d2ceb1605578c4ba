// One block of a board. Its record is shared, since bullets and boxes hold it beyond its cell.
#pragma once

#include <cstdint>
#include <memory>

#include "game/match/board/EBlockType.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

enum class EBlockStatus {
  NONE = 0,
  IDLE = 1,
  CREATE = 2,
  SWAPPING = 3,
  GETTING_ATTACK = 4,
  REMOVING = 5,
  SLIDING = 6,
};

struct BlockData;
/// Null stands for an empty cell.
using BlockDataPtr = std::shared_ptr<BlockData>;

struct BlockData {
  /// A plain idle block, with the skill that the board's deck gives its colour.
  static BlockDataPtr Create(int groupId, int blockId, int index, EBlockType type);

  bool IsTower() const { return Level > 0; }
  /// Locked in by a boss: it can be neither moved by the player nor matched.
  bool IsBoxed() const { return HasIceBox || HasHacked; }

  /// Unique in the match, and equal on both clients.
  int BlockId = 0;
  /// While the block slides, the cell or spawner it last left.
  int Index = 0;
  int Level = 0;
  int AttackDamage = 0;
  /// Multiplies the damage; 1 is neutral.
  int GalaxyPower = 1;
  EBlockType Type = EBlockType::Random;
  EBlockStatus Status = EBlockStatus::IDLE;
  EBlockSkillType SkillType = EBlockSkillType::None;
  bool HasIceBox = false;
  /// The seconds that were left when the rejoin snapshot was taken.
  float IceBoxInitialFrozenTime = 0;
  bool HasHacked = false;
  float HackedBoxInitialFrozenTime = 0;
  uint8_t GaugeInfo = 0;
};

}  // namespace Lumaris
