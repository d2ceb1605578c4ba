// Where blocks fall. Every match pulls them down, but the rules hold for any straight gravity.
#pragma once

#include <vector>

#include "game/framework/util/EDirection.h"
#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

namespace GravityIndexHelper {
/// One step in a direction taken as if `indexGravity` pointed down: from `Right` by `Bottom` to
/// `Left`. -1 off the board and for any other direction.
int GetNextIndex(int index, EDirection indexGravity, EDirection targetDirection);
}  // namespace GravityIndexHelper

class GravityController : public Match3ControllerBase {
 public:
  void OnCreate(bool rejoin) override;

  EDirection GetGravityAt(int index) const;
  /// Whether gravity leads from one to the other, straight or diagonally.
  bool IsSlidable(int from, int to) const;
  int GetNextIndex(int index, EDirection targetDirection = EDirection::Bottom) const;
  /// The cell from which a block would fall straight into this one, or -1.
  int GetUpperIndex(int index) const;
  /// The direction on the screen; either end may be a spawner.
  static EDirection GetMovingDirectionByIndex(int from, int to);

  /// Puts emptied cells in the order in which they are to be refilled.
  void Sort(std::vector<int>& indexes) const;
  /// Negative when `lhs` comes first.
  int CheckNearestCradle(int lhs, int rhs) const;
  /// How many cells lie between this one and the cradle above it, which `targetIndex` receives.
  int GetNearestCradleDistance(int index, int& targetIndex) const;

 private:
  int CompareForRefill(int lhs, int rhs, const std::vector<int>& emptied) const;
};

}  // namespace Lumaris
