// The floor tile under each cell.
#pragma once

#include "game/match/board/BoardData.h"
#include "game/match/board/LayerDataBase.h"

namespace Lumaris {

class BoardLayerData : public LayerDataBase<BoardData> {
 public:
  using LayerDataBase::LayerDataBase;

  /// Bonus tiles do not survive a rejoin.
  void Init(bool rejoin) override { InitBoards(); }
  void StopGameByMapTool() override { InitBoards(); }

  void InitBoards() {
    for (int cell = 0; HasCell(cell); ++cell) Data[cell] = {cell, EBoardType::Normal};
  }
  void SetTypeAt(int index, EBoardType type) {
    if (HasCell(index)) Data[index].SetType(type);
  }
};

}  // namespace Lumaris
