// The places from which new blocks enter a board.
#pragma once

#include <vector>

#include "game/match/board/EBlockType.h"
#include "game/match/board/IndexUtil.h"

namespace Lumaris {

/// The edge that has a spawner before each cell; `Mixed` has only those that the stage lists.
enum class EBlockSpawnerLayout {
  AllTopSide = 1,
  AllRightSide = 2,
  AllBottomSide = 3,
  AllLeftSide = 4,
  Mixed = 5,
};

class BlockSpawnerData {
 public:
  BlockSpawnerData(int index, EDirection gravity, int targetIndex,
                   std::vector<EBlockType> predefinedTypes = {});

  /// The way an edge spawner's blocks move; `None` for any other index.
  static EDirection GetDirectionOfExternalSpawnerIndex(int index);
  static int GetTargetIndexBySpawnerIndex(int index, EDirection direction);
  static std::vector<int> GetCradleIndexesOfNormalEdgeSpawner(EBlockSpawnerSide side);

  bool HasPredefinedType() const { return !PredefinedTypes.empty(); }
  /// The last type repeats for ever. `NotDefined` asks for a random draw.
  EBlockType GetNextType();

  /// A spawner index, or a board cell that acts as a spawner.
  int Index;
  EDirection Gravity;
  /// The cell it feeds, its cradle.
  int TargetIndex;
  std::vector<EBlockType> PredefinedTypes;

 private:
  size_t _predefinedTypeIndex = 0;
};

}  // namespace Lumaris
