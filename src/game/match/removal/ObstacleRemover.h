// Takes obstacles off a board.
#pragma once

#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class ObstacleObject;

class ObstacleRemover : public Match3ControllerBase {
 public:
  /// Once it is gone, the freed block falls if it can, or else looks for a match.
  void RemoveAt(int index);
  void Remove(Ref<ObstacleObject> view);
};

}  // namespace Lumaris
