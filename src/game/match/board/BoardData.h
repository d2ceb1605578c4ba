// The floor tile under a cell, and what the rules allow each kind of tile.
#pragma once

#include <string>
#include <vector>

#include "game/Namespace.h"

namespace Velmora {
class Sprite;
}

namespace Lumaris {

// The reward types must stay contiguous between BossRewardStart and BossRewardEnd, which are
// aliases and not types of their own. A reward numbered above 14 counts as one only after
// BossRewardEnd is moved to it.
enum class EBoardType {
  NotDefined = -1,
  NotExist = 0,
  Normal = 1,
  AttackDamageUpX2 = 11,
  AttackDamageUpX3 = 12,
  AttackDamageUpX4 = 13,
  UpgradeToMaxLevel = 14,
  BossRewardStart = AttackDamageUpX2,
  BossRewardEnd = UpgradeToMaxLevel,
};

enum class EBoardEdgeType { NotExist = 0, Critical = 1 };

struct BoardData {
  int Index = -1;
  EBoardType Type = EBoardType::NotDefined;
  EBoardEdgeType EdgeType = EBoardEdgeType::NotExist;

  static BoardData Null() { return {}; }
  // Compares all three fields, so a record with index 5 and type NotDefined is not null.
  bool IsNull() const { return *this == Null(); }
  bool IsNotNull() const { return !IsNull(); }
  void SetType(EBoardType type) { Type = type; }
  bool operator==(const BoardData&) const = default;
};

namespace EBoardTypeUtil {

constexpr bool IsBossReward(EBoardType type) {
  // A range test on the numbers: 11 to 14 pass, Normal with 1 does not.
  return type >= EBoardType::BossRewardStart && type <= EBoardType::BossRewardEnd;
}
constexpr bool IsBonusBoardType(EBoardType type) { return IsBossReward(type); }
constexpr bool IsRemovable(EBoardType type) { return IsBossReward(type); }
// Reward tiles carry blocks just as normal ones do; only the two types that mean no tile refuse
// them.
constexpr bool IsBlockLocatable(EBoardType type) {
  return type != EBoardType::NotExist && type != EBoardType::NotDefined;
}

EBoardType GetBossRewardTileByRandom();
std::vector<EBoardType> GetAllBossRewardTileType();
std::vector<std::string> GetAllBossRewardTileTypeString();
/// The name shown by the development tools.
std::string ToNameString(EBoardType type);
Sprite ToSprite(EBoardType type);

}  // namespace EBoardTypeUtil
}  // namespace Lumaris
