// How cells are numbered, where they are drawn, and which cells lie around a cell.
//
// Cells count row by row from the top left; -1 is "no cell". The places just outside the board
// from which blocks enter are spawner indexes: side * 1000 + the edge cell next to them.
// Positions are in a board's own space, which both boards share; board 1 is drawn turned.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "base/Geometry.h"
#include "game/Namespace.h"

namespace Velmora {
enum class EDirection;
enum class EDirection4;
}  // namespace Velmora

namespace Lumaris {

enum class EBlockSpawnerSide { None = -1, Top = 1, Right = 2, Bottom = 3, Left = 4 };

namespace IndexUtil {

using Indexes = std::vector<int>;

inline constexpr int SpawnerIndexDelta = 1000;
inline constexpr Vec2 ScreenSize{720, 1280};
/// Where objects are parked out of sight.
inline constexpr Vec3 HidePos{3000, 0, -10000};

/// Lays the board out for the current mode and board size.
void Init();

bool IsOnBoard(int index);
int RowOf(int index);
int ColumnOf(int index);
/// Every cell, in ascending order.
Indexes AllIndexes();

constexpr bool IsSpawnerIndex(int index) { return index >= SpawnerIndexDelta; }
constexpr int ToSpawnerIndex(EBlockSpawnerSide side, int edgeCell) {
  return static_cast<int>(side) * SpawnerIndexDelta + edgeCell;
}
constexpr EBlockSpawnerSide GetSpawnerSide(int index) {
  return static_cast<EBlockSpawnerSide>(IsSpawnerIndex(index) ? index / SpawnerIndexDelta : -1);
}
/// From the board towards that side; `None` for what is no side.
EDirection GetOutwardDirection(EBlockSpawnerSide side);

Vec3 ToPosition(int index);
Vec2 ToPositionIncludingSpawner(int index);
Vec3 GetBoardCenter();
/// Midway between the first and the last cell.
Vec3 GetCenterPosition();
Vec2 ToWorldPosition(int index, int groupId);
Vec2 ToWorldPositionByGroup(Vec2 position, int groupId);
/// Mirrors left and right, for the partner's half of the co-op road.
Vec2 ToLocalGroupPosition(Vec2 position);

int ToBoardIndex(Vec2 position);
int ToBoardIndex(int column, int row);
int ToBoardIndex(float column, float row);

bool IsSameRow(int lhs, int rhs);
bool IsCrossAdjacentIndex(int lhs, int rhs);
/// At least one step, in any of the eight directions.
int GetIndexByDirection(int index, EDirection direction, int awayCount = 1);
/// In a straight line only.
int GetSideIndex(int index, EDirection direction, int distance);
int GetSideIndex(int index, EDirection4 direction, int distance);
Indexes GetSideIndexes(int index, EDirection direction, bool includeSelf);
/// The cell or spawner from which a block moving in `direction` enters the cell.
int GetSpawnerIndexByDirection(int cradleIndex, EDirection direction);

/// Top, right, bottom, left. The list is shared and lasts until the next `Init`.
const Indexes& GetCross4Indexes(int index);
/// A copy, with the cell itself last if asked for.
Indexes GetCross4Indexes(int index, bool includeItself);
Indexes CreateCross4Indexes(int index);
/// The cell's row, then its column, up to `length` away; -1 is no limit.
Indexes GetCrossIndexes(int index, bool includeSelf, int length);
/// Top, left, right, bottom, the cell, then the diagonals clockwise from top right. With
/// `includePlantIndex`, spawners stand in for the straight neighbours beyond the edge.
Indexes GetAdjacentIndexes(int index, bool includeSelf, bool includePlantIndex);
/// Other than for 3 by 3, this covers one row and one column more than asked for, and centres both
/// by the column count. The ranges of skills rely on that shape.
Indexes GetAdjacentIndexes(int index, int rowCount, int colCount, bool includeSelf);
bool Contains(int index, int target, int rowCount, int colCount, bool includeSelf);

// These extend `result`, never with a cell that it holds already or that `exclude` lists. A
// `count` above 0 keeps to half of it on either side of the cell.
Indexes GetHorizontalIndexes(int index, Indexes result, bool includeSelf, int count = -1,
                             std::span<const int> exclude = {});
Indexes GetVerticalIndexes(int index, Indexes result, bool includeSelf, int count = -1,
                           std::span<const int> exclude = {});
/// Radius 2, from the bottom row up.
Indexes GetCircleIndexes(int index, Indexes result, bool includeSelf,
                         std::span<const int> exclude = {});
/// Radius 3.
Indexes GetCircleLv2BlockIndexes(int index, Indexes result, bool includeSelf,
                                 std::span<const int> exclude = {});
bool IsOnHorizontalRange(int index, int target, int count);
bool IsOnVerticalRange(int index, int target, int count);
bool IsOnCircleRange(int index, int target);

// These draw from this client's own random source: the peer must be told what they chose.

/// -1 when no cell qualifies.
int GetRandomIndexBy(const std::function<bool(int)>& predicate);
/// Visits cells in a random order until `visit` answers true.
void ForEachAllIndexByRandom(const std::function<bool(int)>& visit);

}  // namespace IndexUtil
}  // namespace Lumaris
