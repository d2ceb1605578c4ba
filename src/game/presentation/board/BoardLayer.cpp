/*
 * Builds a board's frame and chequered cells, and holds its bonus tiles and switch marks. The
 * marks load asynchronously, so _switchRound separates those ordered before a removal from those
 * ordered after it. Dispose returns the marks to their pool but destroys the tiles and cells.
 */
#include "game/presentation/board/BoardLayer.h"

#include <utility>

#include "base/Log.h"
#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BoardData.h"
#include "game/match/stage/StageData.h"
#include "game/match/stage/StageDataManager.h"
#include "game/presentation/board/BoardObject.h"
#include "game/presentation/board/BoardViewUtil.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"

namespace Lumaris {
namespace {

constexpr float FrameMargin = 12;

}  // namespace

void BoardGrid::BindFields(Fields& fields) { BIND(bgRenderer, shade); }
void BoardGrid::Init(bool visible) { bgRenderer->SetActive(visible); }
void BoardGrid::SetShaded(bool shaded) { bgRenderer->SetColor(shaded ? shade : Color::White()); }

void BoardLayer::BindFields(Fields& fields) { BIND(frameRenderer, rimRenderer); }

void BoardLayer::Init(int groupId, bool rejoin) {
  CellLayer::Init(groupId, rejoin);
  // Follows the base Init because the rim takes its colour from GroupId.
  InitFrame();
  InitGrid();
}

void BoardLayer::InitFrame() {
  const Vec2 cells{StageData::ColCount * Match3Config::BlockWidth,
                   StageData::RowCount * Match3Config::BlockHeight};
  for (const auto& renderer : {frameRenderer, rimRenderer}) {
    // Adds 12 on each side, so width and height both grow by 24.
    renderer->SetSize(cells + 2 * FrameMargin);
    renderer->GetNode()->SetLocalXY(IndexUtil::GetCenterPosition());
  }
  rimRenderer->SetColor(BoardViewUtil::GetBoardColor(GroupId));
}

void BoardLayer::InitGrid() {
  for (const int cell : IndexUtil::AllIndexes()) {
    // Cells of another type get no backing, which leaves a gap in the grid.
    if (StageDataManager::Current().GetBoardTypeAt(cell) != EBoardType::Normal) continue;
    const auto grid = BoardViewUtil::Instantiate<BoardGrid>(AssetsKey::Match3BoardGrid, GetNode());
    // One failed creation ends the whole grid; the remaining cells are not tried.
    if (!grid) return;
    grid->Init(true);
    // Row 0, column 0 sums to 0 and is shaded; column 1 beside it sums to 1 and stays white.
    grid->SetShaded((IndexUtil::RowOf(cell) + IndexUtil::ColumnOf(cell)) % 2 == 0);
    grid->GetNode()->SetLocalPosition(IndexUtil::ToPosition(cell));
    _gridObjects.push_back(grid);
  }
}

void BoardLayer::Dispose() {
  // Also moves the round on, so a mark that arrives after disposal goes back to its pool.
  RemoveSwitchBoardEffect();
  ExtensionMethod::DestroySceneObjectList(_views);
  ExtensionMethod::DestroySceneObjectList(_gridObjects);
}

bool BoardLayer::SetBoardAt(int index, Ref<BoardObject> view) {
  if (Store(index, std::move(view))) return true;
  Log::Error("SetBoardAt::_boards[{0}] is not null", index);
  return false;
}

Task<> BoardLayer::DisplaySwitchBoardEffect(int index) {
  // Noted before the wait. If it is 4 here and a removal makes it 5 meanwhile, the mark that
  // arrives is returned and never placed.
  const int round = _switchRound;
  const Ref<AnimationEffect> mark =
      co_await Match3Pool::Effect()->Get(EEffectType::SwitchFloorEffect);
  if (!mark) co_return;
  if (round != _switchRound) co_return Match3Pool::Effect()->Push(mark);
  PlaceOnCell(mark, index);
  _activeSwitchEffects.push_back(mark);
}

void BoardLayer::RemoveSwitchBoardEffect() {
  ++_switchRound;
  // A mark whose lease has lapsed is skipped.
  for (const Lease<AnimationEffect>& mark : std::exchange(_activeSwitchEffects, {})) {
    if (mark) Match3Pool::Effect()->Push(mark.Lock());
  }
}

}  // namespace Lumaris
