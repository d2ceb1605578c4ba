/*
 * Changes a floor tile's record and view together as bonus tiles come and go. A boss reward picks
 * a random normal cell and then uses the general tile creation; removal lets the view finish
 * before the cell becomes normal.
 */
#include "game/match/board/BoardWrapper.h"

#include "game/match/Match3Pool.h"
#include "game/match/board/BoardLayerData.h"
#include "game/match/board/IndexUtil.h"
#include "game/presentation/board/BoardLayer.h"
#include "game/presentation/board/BoardObject.h"

namespace Lumaris {

EBoardType BoardWrapper::GetTypeAt(int index) const { return Data->GetData(index).Type; }

void BoardWrapper::CreateTileAt(int index, EBoardType type) {
  const Ref<BoardObject> view = Match3Pool::Board()->Get(GroupId, type);
  // With no view from the pool, the record keeps its old type.
  if (!view) return;
  if (Layer->SetBoardAt(index, view)) {
    Layer->PlaceOnCell(view, index);
  } else {
    Match3Pool::Board()->Push(view);
  }
  Data->SetData(index, {index, type});
}

void BoardWrapper::CreateBossRewardTile() {
  const EBoardType type = EBoardTypeUtil::GetBossRewardTileByRandom();
  const int index = IndexUtil::GetRandomIndexBy(
      [this](int cell) { return GetTypeAt(cell) == EBoardType::Normal; });
  if (index >= 0) CreateTileAt(index, type);
}

void BoardWrapper::Remove(int index) {
  // Runs at once for a cell without a view, otherwise when the view calls it, by which time this
  // wrapper may be gone.
  const auto makeNormal = [self = Ref(this), index] {
    if (!self) return;
    self->Layer->SetNullAt(index);
    self->Data->SetTypeAt(index, EBoardType::Normal);
  };
  if (const Ref<BoardObject> view = Layer->Item(index)) {
    view->Remove(makeNormal);
  } else {
    makeNormal();
  }
}

}  // namespace Lumaris
