// Each cell's gravity, and the places from which a block may slide into it.
#pragma once

#include "game/framework/util/EDirection.h"
#include "game/match/board/LayerDataBase.h"

namespace Lumaris {

class GravityLayerData : public LayerDataBase<EDirection> {
 public:
  using LayerDataBase::LayerDataBase;

  void Init(bool rejoin) override { UpdateGravity(EDirection::Bottom); }
  void Dispose() override;

  /// `InitTable` must follow.
  void UpdateGravity(EDirection direction) { Data.assign(Data.size(), direction); }
  /// Needs the board's gravity controller and spawner.
  void InitTable();
  /// Cells and spawners, the straight ones first.
  const std::vector<int>& GetAdjacentSlidableIndexes(int index) const;

  std::vector<std::vector<int>> AdjacentSlidableIndexes;
};

class GravityWrapper : public GroupableObject {
 public:
  using GroupableObject::GroupableObject;

  void SetLayerData(Ref<GravityLayerData> data) { Data = std::move(data); }

  Ref<GravityLayerData> Data;
};

}  // namespace Lumaris
