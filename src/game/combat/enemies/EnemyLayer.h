// The view layer that holds a board's enemies and lane objects, and the way to it from a group id.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "game/match/Groupable.h"
#include "game/presentation/board/Match3LayerBase.h"

namespace Lumaris {

class EnemyLayer : public Match3LayerBase {
 public:
  /// The world position at which a board's enemies are gathered into a boss.
  static Vec3 GetAssemblePosition(int groupId);

  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void DisplayGoalHp(int hp) const;

  /// The road's corners, but for the first, which is the spawn point.
  std::vector<Vec3> MovingPositions;
};

class EnemyWrapper : public GroupableObject {
 public:
  using GroupableObject::GroupableObject;

  void SetLayer(Ref<EnemyLayer> layer) { Layer = std::move(layer); }

  Ref<EnemyLayer> Layer;
};

}  // namespace Lumaris
