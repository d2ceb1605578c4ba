// The obstacles of one board: their records and their views, changed together.
#pragma once

#include "game/match/Groupable.h"
#include "game/match/board/ObstacleData.h"

namespace Lumaris {

class ObstacleLayer;
class ObstacleLayerData;
class ObstacleObject;

class ObstacleWrapper : public GroupableObject {
 public:
  using GroupableObject::GroupableObject;

  // Both setters must run before any other method, since those use `Layer` and `Data` without a
  // null check.
  void SetLayer(Ref<ObstacleLayer> layer) { Layer = std::move(layer); }
  void SetLayerData(Ref<ObstacleLayerData> data) { Data = std::move(data); }

  bool HasObstacleAt(int index) const;
  EObstacleType GetObstacleTypeAt(int index) const;
  bool HasUnslidableObstacleAt(int index) const;
  int GetObstacleIndexById(int id) const;
  int GetCurrentCount(EObstacleType type) const;

  // `data.Index` should equal `index`: the rejoin snapshot finds an ice box's view by the index in
  // its record.
  void SetObstacleAt(int index, Ref<ObstacleObject> view, ObstacleData data);
  void SetStatusAt(int index, EObstacleStatus status);
  void SetNullAt(int index);
  void Remove(Ref<ObstacleObject> view);

  // Public because the record layer reads the remaining ice time from the views here.
  Ref<ObstacleLayer> Layer;
  Ref<ObstacleLayerData> Data;
};

}  // namespace Lumaris
