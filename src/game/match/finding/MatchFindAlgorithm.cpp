/*
 * Measures the four arms of equal type that leave a source cell, then turns their lengths into a
 * typed set of cells. FindMatch resets the state, MeasureArms fills the arms and the lists of
 * directions by length, and the total length picks the method that builds the result through Line
 * or Shape. The arms and lists belong to one search, so a nested FindMatch overwrites them. With
 * an empty board of types the cells are read from the live board, where obstacles, block status
 * and falling blocks count as well.
 */
#include "game/match/finding/MatchFindAlgorithm.h"

#include <algorithm>
#include <iterator>

#include "base/Ranges.h"
#include "game/framework/util/EDirection.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/gravity/GravityController.h"
#include "game/presentation/board/BlockObject.h"

namespace Lumaris {
namespace {

using enum EBlockRemovalType;

bool CanJoinMatch(const BlockData& block) {
  return EBlockTypeUtil::IsMatchableType(block.Type) && !block.IsBoxed();
}

}  // namespace

// Keeps the source, the reason and the pointer to the checked cells, which FindMatch sets anew.
// That vector is borrowed, so it must outlive its use here.
void MatchFindAlgorithm::Clear() {
  _matchCheckInfo = {};
  _oneMatches.clear();
  _twoMatches.clear();
  _threeMatches.clear();
  _isSecondCheck = false;
  _blockTypes = {};
}

BlockRemovalData MatchFindAlgorithm::FindMatch(int index, HypotheticalBoard blockTypes,
                                               const std::vector<int>& checkedIndexes,
                                               EFindReason reason, bool isSecondCheck) {
  Clear();
  _srcIndex = index;
  _blockTypes = blockTypes;
  _checkedIndexes = &checkedIndexes;
  _reason = reason;
  _isSecondCheck = isSecondCheck;
  if (!IndexUtil::IsOnBoard(index)) return {};

  // An arrangement can be tested before any board exists.
  if (const auto blocks = Match3::Blocks[_groupId]) {
    const BlockDataPtr source = blocks->DataAt(index);
    if (source && source->IsBoxed()) return {};
  }
  // The total leaves out the source, so 2 is the least that can make a line of three.
  switch (MeasureArms()) {
    case 2: return GetRemovalDataByMatchCount2();
    case 3: return GetRemovalDataByMatchCount3();
    case 4: return GetRemovalDataByMatchCount4();
    case 5: return GetRemovalDataByMatchCount5();
    case 6:
    case 7:
    case 8: return GetRemovalDataByMatchCountOver6();
    default: return {};
  }
}

int MatchFindAlgorithm::MeasureArms() {
  const EBlockType type = GetTypeAt(_srcIndex);
  int total = 0;
  for (int direction = 0; MatchCheckInfo & arm : _matchCheckInfo) {
    while (arm.MatchCount < MaxArmLength) {
      const int cell = IndexUtil::GetSideIndex(_srcIndex, static_cast<EDirection4>(direction),
                                               arm.MatchCount + 1);
      if (!CheckSameType(type, cell)) break;
      arm.Indexes[arm.MatchCount++] = cell;
    }
    if (arm.MatchCount == 1) _oneMatches.push_back(direction);
    if (arm.MatchCount == 2) _twoMatches.push_back(direction);
    if (arm.MatchCount == 3) _threeMatches.push_back(direction);
    total += arm.MatchCount;
    ++direction;
  }
  return total;
}

EBlockType MatchFindAlgorithm::GetTypeAt(int index) const {
  if (_blockTypes.empty()) return Match3::Blocks[_groupId]->GetBlockTypeAtOrMovingTo(index);
  return index < std::ssize(_blockTypes) ? _blockTypes[index] : EBlockType::NotDefined;
}

bool MatchFindAlgorithm::CheckSameType(EBlockType srcType, int targetIndex) const {
  if (!IndexUtil::IsOnBoard(targetIndex)) return false;
  if (_checkedIndexes && Holds(*_checkedIndexes, targetIndex)) return false;
  if (GetTypeAt(targetIndex) != srcType) return false;
  // A hypothetical board knows only types; the tests below need live blocks and obstacles.
  if (!_blockTypes.empty()) return true;

  const EObstacleType obstacle = Match3::Obstacles[_groupId]->GetObstacleTypeAt(targetIndex);
  if (!ObstacleTypeExtensions::IsMatchable(obstacle)) return false;
  const BlockDataPtr block = Match3::Blocks[_groupId]->DataAt(targetIndex);
  // No block rests here yet, but the type may come from one that is still moving to this cell.
  if (!block) return IsComingToRestAt(targetIndex);
  return CanJoinMatch(*block) && block->Status != EBlockStatus::SWAPPING &&
         block->Status != EBlockStatus::REMOVING;
}

// Lets a falling block count early. It must be less than 60 off on both axes (59 passes, 60
// fails), and no step of the gravity path from its cell may be open, or it would slide on.
bool MatchFindAlgorithm::IsComingToRestAt(int index) const {
  const auto slider = Match3::BlockSliders[_groupId];
  const BlockDataPtr block = slider->GetBlockDataMovingTo(index);
  if (!block || !CanJoinMatch(*block)) return false;

  const Vec3 away = glm::abs(slider->GetBlockMovingTo(index)->GetNode()->LocalPosition() -
                             IndexUtil::ToPosition(index));
  if (away.x >= MatchableDiff || away.y >= MatchableDiff) return false;

  const auto gravity = Match3::GravityControllers[_groupId];
  for (int cell = index, next; (next = gravity->GetNextIndex(cell)) >= 0; cell = next) {
    if (slider->IsSlidable(cell, next)) return false;
  }
  return true;
}

bool MatchFindAlgorithm::HasArmOpposite(int direction) const {
  return _matchCheckInfo[GetOppositeSideIndex(direction)].MatchCount > 0;
}

BlockRemovalData MatchFindAlgorithm::GetRemovalDataByMatchCount2() {
  if (_twoMatches.empty()) {
    // Two arms of one cell make a line only when they face each other; at a right angle the three
    // cells are no match.
    if (!HasArmOpposite(_oneMatches[0])) return {};
    return Line({{_oneMatches[0]}, {_oneMatches[1]}});
  }
  // Built before the second search overwrites the arms. Its last cell is the far end, because the
  // source comes first and the arm follows from near to far.
  BlockRemovalData line = Line({{_twoMatches[0]}});
  if (_isSecondCheck || _reason == EFindReason::Swap) return line;

  // The far end may be the corner of an L or a T.
  BlockRemovalData fromFarEnd =
      FindMatch(line.Indexes.back(), _blockTypes, *_checkedIndexes, _reason, true);
  // More than three cells means that the far end saw a bigger shape. At just three the line keeps
  // this cell as its source, and a null from the far end voids the line too.
  return fromFarEnd.IsNull() || fromFarEnd.Indexes.size() > 3 ? fromFarEnd : line;
}

BlockRemovalData MatchFindAlgorithm::GetRemovalDataByMatchCount3() const {
  const auto& ones = _oneMatches;
  if (!_threeMatches.empty()) return Line({{_threeMatches[0]}});
  // The facing arm may be empty, which leaves three cells; a single arm at the side is dropped.
  if (!_twoMatches.empty()) return Line({{_twoMatches[0]}, {GetOppositeSideIndex(_twoMatches[0])}});
  if (HasArmOpposite(ones[0])) return Line({{ones[0]}, {GetOppositeSideIndex(ones[0])}});
  // Two of three directions must face each other. With arms in 0, 1 and 3, direction 0 faces
  // nothing, so 1 and 3 form the line.
  return Line({{ones[1]}, {ones[2]}});
}

BlockRemovalData MatchFindAlgorithm::GetRemovalDataByMatchCount4() const {
  const auto& ones = _oneMatches;
  const auto& twos = _twoMatches;
  if (ones.size() == 4) return Shape(NORMAL_5_LT, {{ones[0]}, {ones[1]}, {ones[2]}, {ones[3]}});
  if (!_threeMatches.empty()) {
    return Line({{_threeMatches[0]}, {GetOppositeSideIndex(_threeMatches[0])}});
  }
  // With lengths 2, 1 and 1, a single arm facing the long one gives a line of four and the other
  // is dropped; otherwise both stand across the long one as a T.
  if (HasArmOpposite(twos[0])) return Line({{twos[0]}, {GetOppositeSideIndex(twos[0])}});
  if (twos.size() == 2) return Shape(NORMAL_5_LT, {{twos[0]}, {twos[1]}});
  return Shape(NORMAL_5_LT, {{twos[0]}, {ones[0]}, {ones[1]}});
}

BlockRemovalData MatchFindAlgorithm::GetRemovalDataByMatchCount5() const {
  const auto& ones = _oneMatches;
  const auto& twos = _twoMatches;
  if (_threeMatches.empty()) {
    if (twos.size() == 1) return Shape(NORMAL_6, {{twos[0]}, {ones[0]}, {ones[1]}, {ones[2]}});
    // A straight five wins here: the single arm at the side is left out.
    if (AreOpposite(twos[0], twos[1])) return Line({{twos[0]}, {twos[1]}});
    return Shape(NORMAL_6, {{ones[0]}, {twos[0]}, {twos[1]}});
  }
  const int three = _threeMatches[0];
  if (twos.empty()) {
    if (HasArmOpposite(three)) return Line({{three}, {GetOppositeSideIndex(three)}});
    // The long arm is cut to two, so lengths 3, 1 and 1 give five cells with the source.
    return Shape(NORMAL_5_LT, {{three, 2}, {ones[0]}, {ones[1]}});
  }
  if (AreOpposite(three, twos[0])) return Line({{three, 2}, {twos[0]}});
  return Shape(NORMAL_5_LT, {{three, 2}, {twos[0]}});
}

BlockRemovalData MatchFindAlgorithm::GetRemovalDataByMatchCountOver6() const {
  BlockRemovalData match{.Type = NORMAL_7, .SrcIndex = _srcIndex};
  for (int direction = 0; direction < std::ssize(_matchCheckInfo); ++direction) {
    // With at most two cells from an arm, lengths 2, 2, 1 and 1 give seven with the source.
    Append(match.Indexes, {direction, 2});
  }
  match.Indexes.push_back(_srcIndex);
  return match;
}

BlockRemovalData MatchFindAlgorithm::Shape(EBlockRemovalType type,
                                           std::initializer_list<Take> arms) const {
  BlockRemovalData match{.Type = type, .SrcIndex = _srcIndex, .Indexes = {_srcIndex}};
  for (const Take take : arms) Append(match.Indexes, take);
  return match;
}

BlockRemovalData MatchFindAlgorithm::Line(std::initializer_list<Take> arms) const {
  BlockRemovalData match = Shape(NORMAL_3, arms);
  // Directions 1 and 3 are right and left, so an odd one lies on the horizontal axis.
  const bool horizontal = arms.begin()->direction % 2 == 1;
  if (match.Indexes.size() == 4) match.Type = horizontal ? NORMAL_4_H : NORMAL_4_V;
  if (match.Indexes.size() == 5) match.Type = horizontal ? NORMAL_5_H : NORMAL_5_V;
  return match;
}

void MatchFindAlgorithm::Append(std::vector<int>& cells, Take take) const {
  const MatchCheckInfo& arm = _matchCheckInfo[take.direction];
  // An empty arm adds nothing, which lets callers name a direction without testing it.
  std::copy_n(arm.Indexes.begin(), std::min(take.count, arm.MatchCount), std::back_inserter(cells));
}

}  // namespace Lumaris
