/*
 * Does arithmetic on board directions and finds the direction between two cells. It rests on the
 * numbering of the enums: both run clockwise from the top, so half a turn is 4 in one and 2 in the
 * other, and a four-way value is half its eight-way one. Renumbering the members would break the
 * sums and the step table.
 */
#include "game/framework/util/EDirection.h"

#include "base/Enum.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"

namespace Velmora {
namespace {

bool IsDirection(EDirection direction) {
  return direction >= EDirection::Start && direction <= EDirection::End;
}

bool IsDirection(EDirection4 direction) {
  return direction >= EDirection4::Top && direction <= EDirection4::Left;
}

/// The members run clockwise from the top; angles run anticlockwise from the right.
int OwnAngle(EDirection direction) { return (10 - ToInt(direction)) % 8 * 45; }

}  // namespace

EDirection EDirectionUtil::GetOppositeDirection(EDirection direction) {
  const int value = ToInt(direction);
  return static_cast<EDirection>(value <= 3 ? value + 4 : value - 4);
}

EDirection EDirectionUtil::GetDirectionAToB(int indexA, int indexB) {
  using enum EDirection;
  // Widened to 64 bits so that the subtraction cannot overflow.
  const int64_t distance = std::abs(int64_t{indexA} - indexB);
  const bool backwards = indexA > indexB;
  const int columns = Lumaris::StageData::ColCount;
  if (distance == 1) {
    // Neighbouring indices can also be the end of one row and the start of the next, which do not
    // touch.
    if (!Lumaris::IndexUtil::IsSameRow(indexA, indexB)) return None;
    return backwards ? Left : Right;
  }
  if (distance == columns) return backwards ? Top : Bottom;
  // With 9 columns, say, going from 20 to 10 is a distance of 10 backwards: one row up and one
  // column left.
  if (distance == columns + 1) return backwards ? TopLeft : BottomRight;
  if (distance == columns - 1) return backwards ? TopRight : BottomLeft;
  return None;
}

int EDirectionUtil::GetAngle(EDirection direction, EDirection baseDirection) {
  // Right is 0 degrees, Top 90 and BottomRight 315. Right measured from Top is therefore 0 - 90 =
  // -90.
  const int base = IsDirection(baseDirection) ? OwnAngle(baseDirection) : 0;
  return IsDirection(direction) ? OwnAngle(direction) - base : base;
}

bool EDirectionUtil::IsHorizontal(EDirection direction) {
  return direction == EDirection::Right || direction == EDirection::Left;
}

EDirection4 EDirection4Util::ConvertEDirectionToEDirection4(EDirection direction) {
  // Odd values are the diagonals, which have no four-way counterpart.
  if (!IsDirection(direction) || ToInt(direction) % 2 != 0) return EDirection4::NotDefined;
  return static_cast<EDirection4>(ToInt(direction) / 2);
}

EDirection EDirection4Util::ConvertEDirection4ToEDirection(EDirection4 direction) {
  return IsDirection(direction) ? static_cast<EDirection>(ToInt(direction) * 2) : EDirection::None;
}

EDirection4 EDirection4Util::GetOppositeDirection(EDirection4 direction) {
  if (!IsDirection(direction)) return EDirection4::NotDefined;
  return static_cast<EDirection4>((ToInt(direction) + 2) % 4);
}

Vec2 EDirection4Util::ToVector2(EDirection direction) {
  // Indexed by the direction's number, so the order must match EDirection.
  static const Vec2 Steps[] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                               {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  return IsDirection(direction) ? Steps[ToInt(direction)] : Vec2(0);
}

}  // namespace Velmora
