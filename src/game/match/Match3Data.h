// The four data layers of one board.
#pragma once

#include <vector>

#include "game/match/board/LayerDataBase.h"

namespace Lumaris {

class Match3Data : public GroupableObject {
 public:
  using GroupableObject::GroupableObject;

  /// Makes the layers and hands each to the board's wrapper.
  void Init(int groupId, bool rejoin);
  void StopGameByMapTool();
  void Dispose();

 private:
  void InitLayerData(int groupId);
  template <typename Layer>
  Ref<Layer> AddLayer(int groupId);

  /// Board, block, obstacle, gravity.
  std::vector<Owned<Match3DataBase>> _layerData;
};

}  // namespace Lumaris
