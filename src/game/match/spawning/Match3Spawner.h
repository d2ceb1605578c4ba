// Owns a board's two spawners.
#pragma once

#include "game/match/ControllerList.h"

namespace Lumaris {

class BlockSpawner;
class ObstacleSpawner;

class Match3Spawner : public Match3SceneController<Match3Spawner> {
 public:
  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override { _controllers.StopGameByMapTool(); }
  void Dispose() override { _controllers.Dispose(); }

  Ref<BlockSpawner> Block;
  Ref<ObstacleSpawner> Obstacle;

 private:
  // Carries the life cycle of both spawners: Init fills it, and stopping and disposal go through
  // it, while Block and Obstacle serve for direct calls.
  ControllerList _controllers;
};

}  // namespace Lumaris
