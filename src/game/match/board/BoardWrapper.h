// The floor tiles of one board: their records and their views, changed together.
#pragma once

#include "game/match/Groupable.h"
#include "game/match/board/BoardData.h"

namespace Lumaris {

class BoardLayer;
class BoardLayerData;

class BoardWrapper : public GroupableObject {
 public:
  using GroupableObject::GroupableObject;

  void SetLayer(Ref<BoardLayer> layer) { Layer = std::move(layer); }
  void SetLayerData(Ref<BoardLayerData> data) { Data = std::move(data); }

  EBoardType GetTypeAt(int index) const;
  void CreateTileAt(int index, EBoardType type);
  /// On a random normal tile, if there is one.
  void CreateBossRewardTile();
  /// The cell is normal again once its tile has shrunk away.
  void Remove(int index);

  Ref<BoardLayer> Layer;
  Ref<BoardLayerData> Data;
};

}  // namespace Lumaris
