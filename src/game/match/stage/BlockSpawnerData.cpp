/*
 * Works out where a spawner's blocks enter the board and which way they move, and deals out its
 * listed types in turn.
 */
#include "game/match/stage/BlockSpawnerData.h"

#include <algorithm>

#include "game/framework/util/EDirection.h"

namespace Lumaris {

BlockSpawnerData::BlockSpawnerData(int index, EDirection gravity, int targetIndex,
                                   std::vector<EBlockType> predefinedTypes)
    : Index(index),
      Gravity(gravity),
      TargetIndex(targetIndex),
      PredefinedTypes(std::move(predefinedTypes)) {}

EDirection BlockSpawnerData::GetDirectionOfExternalSpawnerIndex(int index) {
  const EDirection outward = IndexUtil::GetOutwardDirection(IndexUtil::GetSpawnerSide(index));
  return outward == EDirection::None ? outward : EDirectionUtil::GetOppositeDirection(outward);
}

int BlockSpawnerData::GetTargetIndexBySpawnerIndex(int index, EDirection direction) {
  // An edge index is a multiple of the delta plus the cell it feeds, so the direction plays no
  // part.
  if (IndexUtil::IsSpawnerIndex(index)) return index % IndexUtil::SpawnerIndexDelta;
  return IndexUtil::GetIndexByDirection(index, direction);
}

std::vector<int> BlockSpawnerData::GetCradleIndexesOfNormalEdgeSpawner(EBlockSpawnerSide side) {
  const EDirection outward = IndexUtil::GetOutwardDirection(side);
  if (outward == EDirection::None) return {};
  std::vector<int> cells = IndexUtil::AllIndexes();
  // A cell with a neighbour on the outward side is not on that edge.
  std::erase_if(cells,
                [&](int cell) { return IndexUtil::GetIndexByDirection(cell, outward) >= 0; });
  return cells;
}

EBlockType BlockSpawnerData::GetNextType() {
  if (!HasPredefinedType()) return EBlockType::NotDefined;
  // With three types the calls use positions 0, 1, 2, 2 and so on; the test above keeps size() - 1
  // from wrapping round on an empty list.
  return PredefinedTypes[std::min(_predefinedTypeIndex++, PredefinedTypes.size() - 1)];
}

}  // namespace Lumaris
