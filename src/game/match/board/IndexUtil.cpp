/*
 * Turns cell indexes into rows, columns, positions and lists of neighbours, and positions back
 * into indexes. Cells are numbered row by row from the top left, and -1 stands for no cell;
 * spawners beyond the edge have indexes of their own. Steps from cell to cell go through Step and
 * Offset, which check the edges, while the line and circle shapes scan the board with a range
 * test. Init must run first, because positions, the cached crosses and the random walk read what
 * it stores.
 */
#include "game/match/board/IndexUtil.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "base/Numbers.h"
#include "base/Ranges.h"
#include "game/framework/util/EDirection.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3Config.h"
#include "game/match/stage/StageData.h"

namespace Lumaris::IndexUtil {
namespace {

constexpr Vec2 CellSize{Match3Config::BlockWidth, Match3Config::BlockHeight};
constexpr std::array StraightDirections{EDirection::Top, EDirection::Right, EDirection::Bottom,
                                        EDirection::Left};
constexpr int CircleRadius = 2;
constexpr int LargeCircleRadius = 3;

// Centre of cell 0; the other cells are placed from it.
Vec2 _blockStartPos{};
// Outer top left corner of cell 0, from which a position is turned back into a cell.
Vec2 _blockBoardEdgeLt{};
std::vector<Indexes> _cross4Indexes;
/// The cells not yet visited by `ForEachAllIndexByRandom`, and those visited, in that order.
Indexes _messyIndexes;
Indexes _messyIndexesTmp;

int Rows() { return StageData::RowCount; }
int Columns() { return StageData::ColCount; }

/// The cell so many rows down and columns right, or -1.
int Offset(int index, int rows, int columns) {
  if (!IsOnBoard(index)) return -1;
  // Checking row and column apart stops a step from wrapping: with 6 columns, one right of cell 5
  // is column 6, which gives -1 and not cell 6.
  const int row = RowOf(index) + rows;
  const int column = ColumnOf(index) + columns;
  const bool inside = row >= 0 && row < Rows() && column >= 0 && column < Columns();
  return inside ? ToBoardIndex(column, row) : -1;
}

int Step(int index, EDirection direction, int count) {
  const glm::ivec2 step(EDirection4Util::ToVector2(direction));
  if (step == glm::ivec2(0)) return -1;
  // The y axis grows upwards but rows grow downwards, hence the minus.
  return Offset(index, -step.y * count, step.x * count);
}

bool IsStraight(EDirection direction) { return Holds(StraightDirections, direction); }

// The count spans both sides, so 4 reaches two cells each way and 5 does too; zero or less means
// no limit.
bool IsWithin(int distance, int count) { return count <= 0 || std::abs(distance) <= count / 2; }

/// The neighbour on that side, or the spawner beyond the edge.
int NeighbourOrSpawner(int index, EBlockSpawnerSide side) {
  const int neighbour = Step(index, GetOutwardDirection(side), 1);
  return neighbour >= 0 ? neighbour : ToSpawnerIndex(side, index);
}

using RangeTest = bool (*)(int index, int target, int count);

Indexes ExtendAlong(RangeTest isOnRange, int index, Indexes result, bool includeSelf, int count,
                    std::span<const int> exclude) {
  // Scanning the whole board adds cells in ascending order, and an index off the board adds none,
  // as both range tests reject it.
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    if (!isOnRange(index, cell, count) || (cell == index && !includeSelf)) continue;
    // Earlier entries of the result count too, so shapes can be chained without a cell being added
    // twice.
    if (!Holds(exclude, cell) && !Holds(result, cell)) result.push_back(cell);
  }
  return result;
}

/// A square with its corners cut off.
Indexes ExtendByCircle(int radius, int index, Indexes result, bool includeSelf,
                       std::span<const int> exclude) {
  for (int rows = radius; rows >= -radius; --rows) {
    // Radius 2 gives rows of 3, 5, 5, 5 and 3 cells. The radius must be at least 2: with 1 the
    // outer reach is 0, which the range test takes as no limit.
    const int reach = std::abs(rows) == radius ? radius - 1 : radius;
    result = GetHorizontalIndexes(Offset(index, rows, 0), std::move(result),
                                  rows != 0 || includeSelf, 2 * reach, exclude);
  }
  return result;
}

}  // namespace

void Init() {
  _cross4Indexes.clear();
  for (const int cell : AllIndexes()) _cross4Indexes.push_back(CreateCross4Indexes(cell));
  _blockStartPos = {ScreenSize.x / 2 - (Columns() - 1) * Match3Config::BlockHalfWidth,
                    Match3Config::BoardBottomEdgePosY() + Rows() * Match3Config::BlockHeight};
  _blockBoardEdgeLt = _blockStartPos + CellSize * Vec2(-0.5f, 0.5f);
  _messyIndexes = AllIndexes();
  _messyIndexesTmp.clear();
  _messyIndexesTmp.reserve(_messyIndexes.size());
}

bool IsOnBoard(int index) { return index >= 0 && index < StageData::BlockTotal; }
int RowOf(int index) { return index / Columns(); }
int ColumnOf(int index) { return index % Columns(); }

Indexes AllIndexes() {
  Indexes cells(StageData::BlockTotal);
  std::iota(cells.begin(), cells.end(), 0);
  return cells;
}

EDirection GetOutwardDirection(EBlockSpawnerSide side) {
  if (side < EBlockSpawnerSide::Top || side > EBlockSpawnerSide::Left) return EDirection::None;
  // Relies on the sides being numbered from 1 in the order of StraightDirections.
  return StraightDirections[static_cast<int>(side) - 1];
}

Vec3 ToPosition(int index) {
  return {_blockStartPos + CellSize * Vec2(ColumnOf(index), -RowOf(index)), 0};
}

Vec2 ToPositionIncludingSpawner(int index) {
  const Vec2 outward = EDirection4Util::ToVector2(GetOutwardDirection(GetSpawnerSide(index)));
  // The remainder is the edge cell the spawner belongs to; the position lies one cell outside it.
  return Vec2(ToPosition(index % SpawnerIndexDelta)) + outward * CellSize;
}

Vec3 GetBoardCenter() {
  // An odd row count is rounded up to even, so 7 rows count as 8 half heights above the bottom
  // edge.
  const int height = (Rows() + Rows() % 2) * Match3Config::BlockHalfHeight;
  return {ScreenSize.x / 2, height + Match3Config::BoardBottomEdgePosY(), 0};
}

Vec3 GetCenterPosition() { return (ToPosition(0) + ToPosition(StageData::BlockTotal - 1)) / 2.f; }

Vec2 ToWorldPosition(int index, int groupId) {
  return ToWorldPositionByGroup(Vec2(ToPosition(index)), groupId);
}

Vec2 ToWorldPositionByGroup(Vec2 position, int groupId) {
  // The other group's board is turned half round: both axes are mirrored about the middle of the
  // screen.
  return groupId == Match3Config::LocalUserGroupId ? position : ScreenSize - position;
}

Vec2 ToLocalGroupPosition(Vec2 position) { return {ScreenSize.x - position.x, position.y}; }

int ToBoardIndex(Vec2 position) {
  // Flooring matters just outside the edge: 0.3 of a cell to the left gives column -1, so no cell,
  // where truncation would give column 0.
  const int column = FloorToInt((position.x - _blockBoardEdgeLt.x) / CellSize.x);
  const int row = FloorToInt((_blockBoardEdgeLt.y - position.y) / CellSize.y);
  return Offset(0, row, column);
}

int ToBoardIndex(int column, int row) { return column + row * Columns(); }
int ToBoardIndex(float column, float row) { return TruncateToInt(Columns() * row + column); }

bool IsSameRow(int lhs, int rhs) {
  return IsOnBoard(lhs) && IsOnBoard(rhs) && RowOf(lhs) == RowOf(rhs);
}

bool IsCrossAdjacentIndex(int lhs, int rhs) {
  const int difference = std::abs(lhs - rhs);
  return (difference == 1 && IsSameRow(lhs, rhs)) || difference == Columns();
}

int GetIndexByDirection(int index, EDirection direction, int awayCount) {
  // A count below 1 is taken as 1, so the start cell is never the answer.
  return Step(index, direction, std::max(awayCount, 1));
}

int GetSideIndex(int index, EDirection direction, int distance) {
  // Unlike GetIndexByDirection, this refuses diagonals and takes the distance as it is: 0 gives
  // the cell itself.
  return IsStraight(direction) ? Step(index, direction, distance) : -1;
}

int GetSideIndex(int index, EDirection4 direction, int distance) {
  return GetSideIndex(index, EDirection4Util::ConvertEDirection4ToEDirection(direction), distance);
}

Indexes GetSideIndexes(int index, EDirection direction, bool includeSelf) {
  Indexes cells;
  if (includeSelf) cells.push_back(index);
  // Nearest first, until the edge gives -1; a diagonal ends the walk at once.
  for (int cell = index; (cell = GetSideIndex(cell, direction, 1)) >= 0;) cells.push_back(cell);
  return cells;
}

// Gives the cell a block comes from when it moves in the direction, so it looks the opposite way:
// for Bottom, the cell above, or the top spawner in the first row.
int GetSpawnerIndexByDirection(int cradleIndex, EDirection direction) {
  switch (direction) {
    case EDirection::Top: return NeighbourOrSpawner(cradleIndex, EBlockSpawnerSide::Bottom);
    case EDirection::Right: return NeighbourOrSpawner(cradleIndex, EBlockSpawnerSide::Left);
    case EDirection::Bottom: return NeighbourOrSpawner(cradleIndex, EBlockSpawnerSide::Top);
    case EDirection::Left: return NeighbourOrSpawner(cradleIndex, EBlockSpawnerSide::Right);
    default: return -1;
  }
}

// The reference holds until the next Init. An index off the board, or a call before Init, gets the
// shared empty list.
const Indexes& GetCross4Indexes(int index) {
  static const Indexes none;
  return index >= 0 && index < std::ssize(_cross4Indexes) ? _cross4Indexes[index] : none;
}

Indexes GetCross4Indexes(int index, bool includeItself) {
  Indexes cells = CreateCross4Indexes(index);
  if (includeItself) cells.push_back(index);
  return cells;
}

Indexes CreateCross4Indexes(int index) {
  Indexes cells;
  for (const EDirection direction : StraightDirections) cells.push_back(Step(index, direction, 1));
  std::erase(cells, -1);
  return cells;
}

Indexes GetCrossIndexes(int index, bool includeSelf, int length) {
  Indexes cells;
  if (includeSelf) cells.push_back(index);
  // A length of -1 becomes a count of -2 and so covers the full row and column; 2 becomes 4, two
  // cells each way. Other negative lengths and 0 add no arms.
  if (length == 0 || length < -1) return cells;
  cells = GetHorizontalIndexes(index, std::move(cells), false, 2 * length);
  return GetVerticalIndexes(index, std::move(cells), false, 2 * length);
}

Indexes GetAdjacentIndexes(int index, bool includeSelf, bool includePlantIndex) {
  using enum EBlockSpawnerSide;
  Indexes cells;
  for (const EBlockSpawnerSide side : {Top, Left, Right, Bottom}) {
    const int neighbour = NeighbourOrSpawner(index, side);
    if (includePlantIndex || !IsSpawnerIndex(neighbour)) cells.push_back(neighbour);
  }
  if (includeSelf) cells.push_back(index);
  for (const EDirection diagonal : {EDirection::TopRight, EDirection::BottomRight,
                                    EDirection::BottomLeft, EDirection::TopLeft}) {
    cells.push_back(Step(index, diagonal, 1));
  }
  std::erase(cells, -1);
  return cells;
}

Indexes GetAdjacentIndexes(int index, int rowCount, int colCount, bool includeSelf) {
  if (rowCount == 3 && colCount == 3) return GetAdjacentIndexes(index, includeSelf, false);
  const int first = -colCount / 2;
  Indexes cells;
  for (int rows = first; rows <= first + rowCount; ++rows) {
    for (int columns = first; columns <= first + colCount; ++columns) {
      const int cell = Offset(index, rows, columns);
      if (cell >= 0 && (cell != index || includeSelf)) cells.push_back(cell);
    }
  }
  return cells;
}

bool Contains(int index, int target, int rowCount, int colCount, bool includeSelf) {
  if (!IsOnBoard(index) || !IsOnBoard(target) || (index == target && !includeSelf)) return false;
  const auto covers = [](int offset, int count) {
    // The minus binds before the division, so an odd count is centred and an even one leans up and
    // left: 3 covers -1 to 1, 4 covers -2 to 1.
    return offset >= -count / 2 && offset < -count / 2 + count;
  };
  return covers(RowOf(target) - RowOf(index), rowCount) &&
         covers(ColumnOf(target) - ColumnOf(index), colCount);
}

Indexes GetHorizontalIndexes(int index, Indexes result, bool includeSelf, int count,
                             std::span<const int> exclude) {
  return ExtendAlong(IsOnHorizontalRange, index, std::move(result), includeSelf, count, exclude);
}

Indexes GetVerticalIndexes(int index, Indexes result, bool includeSelf, int count,
                           std::span<const int> exclude) {
  return ExtendAlong(IsOnVerticalRange, index, std::move(result), includeSelf, count, exclude);
}

Indexes GetCircleIndexes(int index, Indexes result, bool includeSelf,
                         std::span<const int> exclude) {
  return ExtendByCircle(CircleRadius, index, std::move(result), includeSelf, exclude);
}

Indexes GetCircleLv2BlockIndexes(int index, Indexes result, bool includeSelf,
                                 std::span<const int> exclude) {
  return ExtendByCircle(LargeCircleRadius, index, std::move(result), includeSelf, exclude);
}

bool IsOnHorizontalRange(int index, int target, int count) {
  return IsSameRow(index, target) && IsWithin(target - index, count);
}

bool IsOnVerticalRange(int index, int target, int count) {
  return IsOnBoard(index) && IsOnBoard(target) && ColumnOf(index) == ColumnOf(target) &&
         IsWithin(RowOf(target) - RowOf(index), count);
}

bool IsOnCircleRange(int index, int target) {
  // The list leaves out its centre, hence the first test.
  return index == target || Holds(GetCircleIndexes(index, {}, false), target);
}

int GetRandomIndexBy(const std::function<bool(int)>& predicate) {
  Indexes candidates = AllIndexes();
  std::erase_if(candidates, std::not_fn(predicate));
  return candidates.empty() ? -1 : RandomUtil::GetOneInList(candidates, false);
}

// A visit that returns true ends the walk. The visit must not start another walk: the lists are
// shared, and the inner one would put cells already visited back among those to come.
void ForEachAllIndexByRandom(const std::function<bool(int)>& visit) {
  // Both lists are kept between calls, so that a visit allocates nothing.
  while (!_messyIndexes.empty()) {
    const int cell = RandomUtil::GetOneInList(_messyIndexes, true);
    _messyIndexesTmp.push_back(cell);
    if (visit(cell)) break;
  }
  // Runs after an early stop too, so the next walk has the whole board again.
  _messyIndexes.insert(_messyIndexes.end(), _messyIndexesTmp.begin(), _messyIndexesTmp.end());
  _messyIndexesTmp.clear();
}

}  // namespace Lumaris::IndexUtil
