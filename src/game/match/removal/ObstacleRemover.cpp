/*
 * Takes an obstacle off its cell in two steps: the cell is marked as being removed and busy, and
 * once the view has finished, the data is cleared and the cell released.
 */
#include "game/match/removal/ObstacleRemover.h"

#include "game/match/Match3.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/ObstacleData.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/presentation/board/ObstacleLayer.h"
#include "game/presentation/board/ObstacleObject.h"

namespace Lumaris {

void ObstacleRemover::RemoveAt(int index) {
  const auto obstacles = Match3::Obstacles[GroupId];
  const ObstacleData obstacle = obstacles->Data->GetData(index);
  // The REMOVING status set below turns a second call away here, so the cell is freed once.
  if (obstacle.IsNull() || obstacle.Status == EObstacleStatus::REMOVING) return;
  obstacles->SetStatusAt(index, EObstacleStatus::REMOVING);
  Match3::BusyIndex[GroupId]->SetAsBusy(index, EBusyBy::RemovingObstacle);

  // Holds the group and cell by value, not the controller, since the view may run it later.
  const auto freeCell = [groupId = GroupId, index] {
    Match3::Obstacles[groupId]->SetNullAt(index);
    Match3::BusyIndex[groupId]->SetAsNormal(index, true);
  };
  if (const Ref<ObstacleObject> view = obstacles->Layer->Item(index)) {
    view->Remove(freeCell);
  } else {
    freeCell();
  }
}

void ObstacleRemover::Remove(Ref<ObstacleObject> view) {
  RemoveAt(Match3::Obstacles[GroupId]->GetObstacleIndexById(view->Id));
}

}  // namespace Lumaris
