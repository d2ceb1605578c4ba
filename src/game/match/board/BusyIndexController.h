// Marks the cells that a rule is working on, so that no other rule touches them meanwhile.
#pragma once

#include <span>
#include <vector>

#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

enum class EBusyBy {
  NotDefined = 0,
  SlidingBlock = 1,
  WaitForSliding = 2,
  WaitForRemoving = 3,
  Swapping = 4,
  Switching = 5,
  Removing = 6,
  RemovingObstacle = 7,
  Shuffle = 8,
  CreatingObject = 9,
  MergeGalaxyPower = 10,
  UpgradeTower = 11,
};

/// An index that is no cell is logged, and reads as free.
class BusyIndexController : public Match3ControllerBase {
 public:
  struct BusyData {
    bool IsBusy = false;
    EBusyBy BusyBy = EBusyBy::NotDefined;
  };

  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;

  void SetAsBusy(int index, EBusyBy busyBy);
  void SetAsBusy(std::span<const int> indexes, EBusyBy busyBy);
  /// With `autoCheckSliding` the freed block then falls if it can, or else looks for a match.
  void SetAsNormal(int index, bool autoCheckSliding);
  void SetAsNormal(std::span<const int> indexes, bool autoCheckSliding);

  BusyData GetData(int index) const;
  BusyData operator[](int index) const { return GetData(index); }
  bool IsBusy(int index) const { return GetData(index).IsBusy; }
  bool IsSwapping(int index) const { return GetData(index).BusyBy == EBusyBy::Swapping; }

 private:
  bool CheckIndex(int index) const;

  std::vector<BusyData> _busyIndexes;
};

}  // namespace Lumaris
