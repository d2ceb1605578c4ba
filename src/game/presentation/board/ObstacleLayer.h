// The obstacle views of a board.
#pragma once

#include "game/presentation/board/Match3LayerBase.h"

namespace Lumaris {

class ObstacleObject;

class ObstacleLayer : public CellLayer<ObstacleObject> {
 public:
  /// Brings back the ice boxes of a rejoined match, and sets them thawing.
  void Init(int groupId, bool rejoin) override;
  void Dispose() override {
    ClearObstacles();
    _views.clear();
  }
  /// Returns every view to the pool and empties its slot.
  void ClearObstacles();

  /// An occupied slot keeps its view, and that is logged.
  void SetObstacleAt(int index, Ref<ObstacleObject> view);
};

}  // namespace Lumaris
