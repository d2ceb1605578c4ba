// A set of cells to empty together: a match, or the victims of an attack.
#pragma once

#include "game/Namespace.h"

#include <utility>
#include <vector>

namespace Lumaris {

enum class EBlockRemovalType {
  NOT_DEFINED = -1,
  NORMAL_MATCH_START = 0,
  NORMAL_3 = 0,
  NORMAL_4_RECT = 1,
  NORMAL_4_H = 2,
  NORMAL_4_V = 3,
  NORMAL_5_LT = 4,
  NORMAL_5_V = 5,
  NORMAL_5_H = 6,
  NORMAL_6 = 7,
  NORMAL_7 = 8,
  NORMAL_MATCH_END = 8,
  AroundAttack = 31,
  RemoveRainbowSelf = 35,
  RemoveByMortar = 41,
};

namespace EBlockRemovalTypeUtil {

/// Whether the removal leaves a tower on its source cell.
constexpr bool IsTowerBlockCreatable(EBlockRemovalType type) {
  return type != EBlockRemovalType::AroundAttack && type != EBlockRemovalType::RemoveByMortar;
}

/// Whether the removal also knocks out the meteors next to its cells.
constexpr bool IsRemovableAround(EBlockRemovalType type) { return IsTowerBlockCreatable(type); }

}  // namespace EBlockRemovalTypeUtil

/// A default-made record stands for "no match".
struct BlockRemovalData {
  EBlockRemovalType Type = EBlockRemovalType::NOT_DEFINED;
  /// For a match, the cell whose block becomes the tower.
  int SrcIndex = -1;
  /// The cell a swap's search started from, and the cell it was swapped with.
  std::pair<int, int> SwapInfo{0, 0};
  std::vector<int> Indexes;

  static BlockRemovalData Null() { return {}; }
  bool IsNull() const { return Type == EBlockRemovalType::NOT_DEFINED && SrcIndex == -1; }
  bool IsNotNull() const { return !IsNull(); }
  void SetSwapInfo(int from, int to) { SwapInfo = {from, to}; }
};

}  // namespace Lumaris
