/*
 * Works out where a block falls from a cell and in which order emptied cells are refilled, using
 * the gravity that the board's gravity layer keeps per cell. Directions are turned in eighths away
 * from that gravity, so one rule covers straight and diagonal falls. On creation it has the layer
 * build its table of sources, which calls back into the slide test here. The refill order reads
 * that table first and falls back on the distance to a cradle above.
 */
#include "game/match/gravity/GravityController.h"

#include <algorithm>
#include <array>

#include "base/Ranges.h"
#include "base/Text.h"
#include "game/match/Match3.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/gravity/GravityLayerData.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/match/stage/BlockSpawnerData.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {
namespace {

/// Clockwise, in eighths of a turn.
EDirection Turn(EDirection direction, int steps) {
  // The added count keeps the remainder from going negative when turning back: direction 0 by -1
  // step gives (0 - 1 + 8) % 8 = 7.
  const int count = ToInt(EDirection::Count);
  return static_cast<EDirection>((ToInt(direction) + steps + count) % count);
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int GravityIndexHelper::GetNextIndex(int index, EDirection indexGravity,
                                     EDirection targetDirection) {
  if (EDirection4Util::ConvertEDirectionToEDirection4(indexGravity) == EDirection4::NotDefined ||
      targetDirection < EDirection::Right || targetDirection > EDirection::Left) {
    return -1;
  }
  // With gravity `Left` the tilt is 2, so a target of `Bottom` becomes `Left` and a target of
  // `Right` becomes `Bottom`.
  const int tilt = ToInt(indexGravity) - ToInt(EDirection::Bottom);
  return IndexUtil::GetIndexByDirection(index, Turn(targetDirection, tilt));
}

void GravityController::OnCreate(bool rejoin) { Match3::Gravities[GroupId]->Data->InitTable(); }

EDirection GravityController::GetGravityAt(int index) const {
  return Match3::Gravities[GroupId]->Data->GetData(index);
}

bool GravityController::IsSlidable(int from, int to) const {
  if (IndexUtil::IsSpawnerIndex(from))
    return Match3::Spawners[GroupId]->Block->IsSlidable(from, to);
  const EDirection gravity = GetGravityAt(from);
  // Straight ahead, then the two diagonals. A step off the board yields -1, so without the check
  // on `to` a missing cell would count as reachable.
  return to >= 0 && std::ranges::any_of(std::array{0, 1, -1}, [&](int steps) {
           return IndexUtil::GetIndexByDirection(from, Turn(gravity, steps)) == to;
         });
}

int GravityController::GetNextIndex(int index, EDirection targetDirection) const {
  return GravityIndexHelper::GetNextIndex(index, GetGravityAt(index), targetDirection);
}

int GravityController::GetUpperIndex(int index) const {
  return IndexUtil::GetSideIndex(index, EDirectionUtil::GetOppositeDirection(GetGravityAt(index)),
                                 1);
}

EDirection GravityController::GetMovingDirectionByIndex(int from, int to) {
  using enum EDirection;
  if (IndexUtil::IsSpawnerIndex(from)) {
    return BlockSpawnerData::GetDirectionOfExternalSpawnerIndex(from);
  }
  if (IndexUtil::IsSpawnerIndex(to)) {
    return IndexUtil::GetOutwardDirection(IndexUtil::GetSpawnerSide(to));
  }
  // Indexes grow to the right and then downwards, so the difference alone names the direction.
  // Both ends must be neighbours: a distance that matches nothing above ends as `TopRight` or
  // `BottomLeft`.
  const int distance = std::abs(from - to);
  const bool up = to < from;
  if (distance == 0) return None;
  if (distance == 1) return up ? Left : Right;
  if (distance == StageData::ColCount) return up ? Top : Bottom;
  if (distance == StageData::ColCount + 1) return up ? TopLeft : BottomRight;
  return up ? TopRight : BottomLeft;
}

void GravityController::Sort(std::vector<int>& indexes) const {
  InsertionSort(indexes, [&](int lhs, int rhs) { return CompareForRefill(lhs, rhs, indexes) < 0; });
}

int GravityController::CompareForRefill(int lhs, int rhs, const std::vector<int>& emptied) const {
  if (lhs == rhs) return 0;
  const Ref<GravityLayerData> layer = Match3::Gravities[GroupId]->Data;
  const std::vector<int>& lhsSources = layer->GetAdjacentSlidableIndexes(lhs);
  const std::vector<int>& rhsSources = layer->GetAdjacentSlidableIndexes(rhs);
  if (lhsSources.empty()) return 1;
  if (rhsSources.empty()) return -1;
  // A cell whose first source was emptied as well must wait for it: with gravity down, the lower
  // of two emptied cells in a column comes after the upper.
  if (Holds(emptied, lhsSources[0])) return 1;
  if (Holds(emptied, rhsSources[0])) return -1;
  // Both cells would draw on the same source, so the one it reaches straight goes before the one
  // it reaches diagonally.
  if (lhsSources[0] == rhsSources[0]) {
    if (IndexUtil::IsCrossAdjacentIndex(lhsSources[0], lhs)) return -1;
    if (IndexUtil::IsCrossAdjacentIndex(rhsSources[0], rhs)) return 1;
  }
  return CheckNearestCradle(lhs, rhs);
}

int GravityController::CheckNearestCradle(int lhs, int rhs) const {
  int lhsEnd = -1;
  int rhsEnd = -1;
  const int difference =
      GetNearestCradleDistance(lhs, lhsEnd) - GetNearestCradleDistance(rhs, rhsEnd);
  if (lhsEnd == -1) return rhsEnd == -1 && difference >= 0 ? -1 : 1;
  if (rhsEnd == -1) return -1;
  // The nearer cradle wins, and a tie goes to the lower index: distances 2 and 5 give -3, so `lhs`
  // comes first.
  return Sign(difference != 0 ? difference : lhs - rhs);
}

int GravityController::GetNearestCradleDistance(int index, int& targetIndex) const {
  const Ref<BlockSpawner> spawner = Match3::Spawners[GroupId]->Block;
  int count = 0;
  // Climbs one row at a time until a cradle or a negative index ends the walk. A cradle met on the
  // third step leaves a count of 2.
  for (targetIndex = index; targetIndex >= 0;) {
    targetIndex -= StageData::ColCount;
    if (spawner->IsCradleIndex(targetIndex)) break;
    if (targetIndex != -1) ++count;
  }
  return count;
}

}  // namespace Lumaris
