// The obstacle over each cell.
#pragma once

#include "game/match/board/LayerDataBase.h"
#include "game/match/board/ObstacleData.h"

namespace Lumaris {

class ObstacleLayerData : public LayerDataBase<ObstacleData> {
 public:
  using LayerDataBase::LayerDataBase;

  void Init(bool rejoin) override { InitObstacles(rejoin); }
  void StopGameByMapTool() override { InitObstacles(false); }
  /// "cell-type-seconds" for each ice box, joined by ",".
  std::string ToRejoinData() const override;

  void SetNullAt(int index) { SetData(index, ObstacleData::Null()); }
  void SetStatusAt(int index, EObstacleStatus status);

 private:
  void InitObstacles(bool rejoin);
  void InitWithRejoinData();
};

}  // namespace Lumaris
