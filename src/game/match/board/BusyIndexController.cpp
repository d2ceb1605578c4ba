/*
 * Holds one mark per cell, made of a busy flag and its reason. Marks do not nest: a later one
 * replaces the earlier, and a single release frees the cell. A release can go straight on to a
 * slide or a search for a match through the group's other controllers.
 */
#include "game/match/board/BusyIndexController.h"

#include "base/Log.h"
#include "game/match/Match3.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/gravity/GravityController.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {

void BusyIndexController::Init(int groupId, bool rejoin) {
  Match3ControllerBase::Init(groupId, rejoin);
  _busyIndexes.assign(StageData::BlockTotal, {});
}

// Keeps the size that Init set and clears the marks.
void BusyIndexController::StopGameByMapTool() { _busyIndexes.assign(_busyIndexes.size(), {}); }

bool BusyIndexController::CheckIndex(int index) const {
  if (index >= 0 && index < std::ssize(_busyIndexes)) return true;
  Log::Error("[BusyIndexController] index[{}] is out of range", index);
  return false;
}

BusyIndexController::BusyData BusyIndexController::GetData(int index) const {
  return CheckIndex(index) ? _busyIndexes[index] : BusyData{};
}

void BusyIndexController::SetAsBusy(int index, EBusyBy busyBy) {
  if (CheckIndex(index)) _busyIndexes[index] = {true, busyBy};
}

void BusyIndexController::SetAsBusy(std::span<const int> indexes, EBusyBy busyBy) {
  for (const int index : indexes) SetAsBusy(index, busyBy);
}

void BusyIndexController::SetAsNormal(int index, bool autoCheckSliding) {
  if (!CheckIndex(index)) return;
  // Cleared first, so that the slider and the remover below meet a free cell.
  _busyIndexes[index] = {};
  if (!autoCheckSliding) return;

  const auto slider = Match3::BlockSliders[GroupId];
  if (slider->IsSlidableTo(Match3::GravityControllers[GroupId]->GetNextIndex(index))) {
    slider->SlideBlockAt(index, -1, 0);
  } else {
    Match3::Removers[GroupId]->FindAndRemoveAt(index);
  }
}

void BusyIndexController::SetAsNormal(std::span<const int> indexes, bool autoCheckSliding) {
  // Cells are freed one after another: for cells 3 and 4, the slide or match search of 3 starts
  // while 4 is still marked.
  for (const int index : indexes) SetAsNormal(index, autoCheckSliding);
}

}  // namespace Lumaris
