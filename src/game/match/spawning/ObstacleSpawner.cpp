/*
 * Puts a new obstacle on a free cell: the view comes from the pool, the cell is marked busy and
 * filled with CREATE data, and the end of the view's animation makes it IDLE.
 */
#include "game/match/spawning/ObstacleSpawner.h"

#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/presentation/board/ObstacleLayer.h"
#include "game/presentation/board/ObstacleObject.h"

namespace Lumaris {

void ObstacleSpawner::CreateObstacle(int index, EObstacleType type,
                                     std::function<void(Ref<ObstacleObject>, int)> callback) {
  const auto obstacles = Match3::Obstacles[GroupId];
  // Here and when the pool gives no view, the call ends without running the callback.
  if (!IndexUtil::IsOnBoard(index) || obstacles->HasObstacleAt(index)) return;
  const Ref<ObstacleObject> view = Match3Pool::Obstacle()->Get(GroupId, type);
  if (!view) return;

  obstacles->Layer->PlaceOnCell(view, index);
  Match3::BusyIndex[GroupId]->SetAsBusy(index, EBusyBy::CreatingObject);
  obstacles->SetObstacleAt(index, view, {index, type, EObstacleStatus::CREATE});
  view->Animate("create", [groupId = GroupId, view, index, callback = std::move(callback)] {
    // The cell is released and the obstacle made IDLE first, so the callback meets neither half
    // done.
    Match3::BusyIndex[groupId]->SetAsNormal(index, false);
    Match3::Obstacles[groupId]->SetStatusAt(index, EObstacleStatus::IDLE);
    if (callback) callback(view, index);
  });
}

}  // namespace Lumaris
