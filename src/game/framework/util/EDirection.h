// Eight-way and four-way directions on the board's grid.
#pragma once

#include "base/Geometry.h"

namespace Velmora {

enum class EDirection {
  None = -1,
  Top = 0,
  TopRight = 1,
  Right = 2,
  BottomRight = 3,
  Bottom = 4,
  BottomLeft = 5,
  Left = 6,
  TopLeft = 7,
  Count = 8,
  Start = Top,
  End = TopLeft,
};

enum class EDirection4 { NotDefined = -1, Top = 0, Right = 1, Bottom = 2, Left = 3, Count = 4 };

namespace EDirectionUtil {

EDirection GetOppositeDirection(EDirection direction);
/// Where cell B lies as seen from its neighbour A. Only left and right check the row.
EDirection GetDirectionAToB(int indexA, int indexB);
/// Degrees anticlockwise from `baseDirection`; may be negative.
int GetAngle(EDirection direction, EDirection baseDirection = EDirection::Right);
bool IsHorizontal(EDirection direction);

}  // namespace EDirectionUtil

namespace EDirection4Util {

EDirection4 ConvertEDirectionToEDirection4(EDirection direction);
EDirection ConvertEDirection4ToEDirection(EDirection4 direction);
EDirection4 GetOppositeDirection(EDirection4 direction);
inline EDirection ConvertEDirection4ToEDirection(int direction) {
  return ConvertEDirection4ToEDirection(static_cast<EDirection4>(direction));
}
inline EDirection4 GetOppositeDirection(int direction) {
  return GetOppositeDirection(static_cast<EDirection4>(direction));
}
/// One step on the grid, y up. Diagonals are not normalised.
Vec2 ToVector2(EDirection direction);

}  // namespace EDirection4Util
}  // namespace Velmora
