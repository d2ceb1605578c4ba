/*
 * Sets up the block and obstacle spawners of one board; the rejoin flag stops here, as the base
 * class and the controller list are both given false.
 */
#include "game/match/spawning/Match3Spawner.h"

#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/ObstacleSpawner.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris {

void Match3Spawner::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, false);
  Block = _controllers.AddController<BlockSpawner>(GetNode());
  Obstacle = _controllers.AddController<ObstacleSpawner>(GetNode());
  _controllers.Init(groupId, false);
}

}  // namespace Lumaris
