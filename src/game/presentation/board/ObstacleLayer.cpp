/*
 * Keeps a board's obstacle views in their cell slots, restores ice boxes from the obstacle data,
 * and hands views back to the pool when cleared.
 */
#include "game/presentation/board/ObstacleLayer.h"

#include <utility>

#include "base/Log.h"
#include "base/Text.h"
#include "game/combat/bosses/EnemyBossBox.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/ObstacleData.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/presentation/board/ObstacleObject.h"

namespace Lumaris {

void ObstacleLayer::Init(int groupId, bool rejoin) {
  // Sizes the slots first; without them SetObstacleAt below would refuse each view.
  CellLayer::Init(groupId, rejoin);
  for (const ObstacleData& obstacle : Match3::Obstacles[groupId]->Data->Data) {
    const std::vector<std::string> parts = Split(obstacle.SubData, '-');
    // Only an ice box with at least three fields is restored. The third is its time left: "a-b-12"
    // gives 12 seconds, which BoundTimeLeft then adjusts.
    if (obstacle.Type != EObstacleType::IceBox || parts.size() <= 2) continue;
    const Ref<ObstacleObject> view = Match3Pool::Obstacle()->Get(groupId, obstacle.Type);
    PlaceOnCell(view, obstacle.Index);
    view.As<ObstacleIceBox>()->Thaw(EnemyBossBox::BoundTimeLeft(ToFloat(parts[2])));
    SetObstacleAt(obstacle.Index, view);
  }
}

void ObstacleLayer::ClearObstacles() {
  // The exchange empties a slot as its view is handed over, while the number of slots stays the
  // same.
  for (Ref<ObstacleObject>& view : _views)
    Match3Pool::Obstacle()->Push(std::exchange(view, nullptr));
}

void ObstacleLayer::SetObstacleAt(int index, Ref<ObstacleObject> view) {
  // An index that is no cell is refused and logged in the same way.
  if (!Store(index, std::move(view)))
    Log::Error("SetObstacleAt::_obstacles[{0}] is not null", index);
}

}  // namespace Lumaris
