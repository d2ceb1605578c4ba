// Puts obstacles on a board.
#pragma once

#include <functional>

#include "game/match/Match3ControllerBase.h"
#include "game/match/board/ObstacleData.h"

namespace Lumaris {

class ObstacleObject;

class ObstacleSpawner : public Match3SceneController<ObstacleSpawner> {
 public:
  /// The cell is busy until the obstacle has formed; then `callback` gets its view and the cell.
  void CreateObstacle(int index, EObstacleType type,
                      std::function<void(Ref<ObstacleObject>, int)> callback = {});
};

}  // namespace Lumaris
