/*
 * Reads of a cell go to the records in `Data`, while the search by id goes through the views in
 * `Layer`. Placing and clearing an obstacle write both, so that the two stay in step; a status
 * change touches the record alone.
 */
#include "game/match/board/ObstacleWrapper.h"

#include <algorithm>

#include "game/match/board/ObstacleLayerData.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/ObstacleLayer.h"
#include "game/presentation/board/ObstacleObject.h"

namespace Lumaris {

bool ObstacleWrapper::HasObstacleAt(int index) const { return Data->GetData(index).IsNotNull(); }

EObstacleType ObstacleWrapper::GetObstacleTypeAt(int index) const {
  return Data->GetData(index).Type;
}

bool ObstacleWrapper::HasUnslidableObstacleAt(int index) const {
  const EObstacleType type = GetObstacleTypeAt(index);
  // An empty or off-board cell reads as `NotDefined`, which is not slidable either, so without the
  // first test it would count as an obstacle that blocks sliding.
  return type != EObstacleType::NotDefined && !ObstacleTypeExtensions::IsSliadable(type);
}

int ObstacleWrapper::GetObstacleIndexById(int id) const {
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    const Ref<ObstacleObject> view = Layer->Item(cell);
    if (view && view->Id == id) return cell;
  }
  return -1;
}

int ObstacleWrapper::GetCurrentCount(EObstacleType type) const {
  return static_cast<int>(std::ranges::count_if(Data->Data, [type](const ObstacleData& obstacle) {
    return obstacle.IsNotNull() && obstacle.Type == type;
  }));
}

void ObstacleWrapper::SetObstacleAt(int index, Ref<ObstacleObject> view, ObstacleData data) {
  Layer->SetObstacleAt(index, std::move(view));
  Data->SetData(index, std::move(data));
}

void ObstacleWrapper::SetStatusAt(int index, EObstacleStatus status) {
  Data->SetStatusAt(index, status);
}

void ObstacleWrapper::SetNullAt(int index) {
  Layer->SetNullAt(index);
  Data->SetNullAt(index);
}

void ObstacleWrapper::Remove(Ref<ObstacleObject> view) {
  // The cell is found by the view's id, so `view` must not be null; an id found on no cell gives
  // -1, which the records ignore.
  SetNullAt(GetObstacleIndexById(view->Id));
}

}  // namespace Lumaris
