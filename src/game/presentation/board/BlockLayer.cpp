/*
 * Keeps the block views of one board in slots by cell, in step with the block records in
 * Match3::Blocks. Init places a view for each record and, after a rejoin, starts towers and boxes
 * again from those records. During play, Switch flies two views and exchanges their slots, and the
 * setters pass gauge and power on to the view in a cell. A view in flight may be in no slot, so
 * lookups by cell do not find it, and Dispose collects views from the scene tree instead.
 */
#include "game/presentation/board/BlockLayer.h"

#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/bosses/EnemyBossBox.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/input/Match3SwitchManager.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/server/records/TowerRecords.h"
#include "game/ui/TrailEffect.h"

namespace Lumaris {
namespace {

constexpr float SwitchTrailSeconds = 1.5f;

}  // namespace

void BlockLayer::BindFields(Fields& fields) { BIND(layerBorderMask); }

void BlockLayer::Init(int groupId, bool rejoin) {
  CellLayer::Init(groupId, rejoin);
  InitBorderMask();
  InitBlocks();
  // Comes last, because towers and boxes are restored on the views that InitBlocks has put in the
  // slots.
  if (rejoin) RestoreAfterRejoin();
}

// The mask is a strip as wide as the board and one block high, placed one block above the row of
// cell 0.
void BlockLayer::InitBorderMask() {
  layerBorderMask->SetSize(
      {StageData::ColCount * Match3Config::BlockWidth, Match3Config::BlockHeight});
  layerBorderMask->GetNode()->SetLocalXY(
      {IndexUtil::ScreenSize.x / 2, IndexUtil::ToPosition(0).y + Match3Config::BlockHeight});
}

void BlockLayer::InitBlocks() {
  Match3::Blocks[GroupId]->Data->ForEach([this](BlockDataPtr block) {
    const Ref<BlockObject> view =
        Match3Pool::Block()->GetById(GroupId, IndexUtil::ColumnOf(block->Index), block->BlockId);
    // A record whose view cannot be had leaves its slot empty, and the other blocks are still
    // placed.
    if (!view) return;
    PlaceOnCell(view, block->Index);
    view->SetData(GroupId, *block);
    SetBlockAt(block->Index, view);
  });
}

void BlockLayer::RestoreAfterRejoin() {
  // No more boxes than their bosses keep at once: a snapshot that boxed every tower held the
  // whole board for as long as a box lasts.
  int iceLeft = EnemyBossBox::MostBoxedCells(false);
  int hackedLeft = EnemyBossBox::MostBoxedCells(true);
  Match3::Blocks[GroupId]->ForEach([&](int cell, Ref<BlockObject> view, BlockDataPtr block) {
    if (block->IsTower()) Match3::TowerControllers[GroupId]->SyncShooting(view, block);
    // The count falls only at cells that have a box, as the flag is tested first. With a limit of
    // 2 and three ice boxes, the first two see 2 and 1 and stay, and the third sees 0 and loses
    // its flag. This must come before the boxes are added below, so that no record claims a box
    // that its view never gets.
    if (block->HasIceBox && iceLeft-- <= 0) block->HasIceBox = false;
    if (block->HasHacked && hackedLeft-- <= 0) block->HasHacked = false;
    if (block->HasIceBox) AddIceBoxEffectByRejoin(cell, block->IceBoxInitialFrozenTime);
    if (block->HasHacked) AddHackedBoxEffectByRejoin(cell, block->HackedBoxInitialFrozenTime);
  });
}

// The remaining time comes from the rejoin record, so it is bounded before the box starts its
// timer. An empty cell is passed over.
void BlockLayer::AddIceBoxEffectByRejoin(int index, float remain) {
  if (const auto view = Item(index)) {
    view->AddBox(EEffectType::IceBoxEffect, Match3::Blocks[GroupId]->DataAt(index),
                 EnemyBossBox::BoundTimeLeft(remain), false);
  }
}

void BlockLayer::AddHackedBoxEffectByRejoin(int index, float remain) {
  if (const auto view = Item(index)) {
    view->AddBox(EEffectType::HackedBoxEffect, Match3::Blocks[GroupId]->DataAt(index),
                 EnemyBossBox::BoundTimeLeft(remain), false);
  }
}

// Work is stopped before the views go back to the pool, so that it does not go on with views that
// may already serve another block.
void BlockLayer::Dispose() {
  StopWork();
  // By the tree, since the views in flight or being removed are in no slot.
  for (const auto& view : GetNode()->GetComponentsInChildren<BlockObject>(true)) {
    Match3Pool::Block()->Push(view);
  }
  _views.clear();
}

// Exchanges the slots only and moves nothing on screen. Either slot may be empty, but an index
// outside the board leaves both as they are.
void BlockLayer::Swap(int lhs, int rhs) {
  if (HasSlot(lhs) && HasSlot(rhs)) std::swap(_views[lhs], _views[rhs]);
}

Task<> BlockLayer::Switch(int lhs, int rhs, std::function<void(int, int)> callback) {
  // Both views are taken before the first wait, so the switch stays with these two even if the
  // slots change while the trails are fetched.
  const Ref<BlockObject> lhsView = Item(lhs);
  const Ref<BlockObject> rhsView = Item(rhs);
  co_await AttachSwitchTrail(lhsView);
  co_await AttachSwitchTrail(rhsView);
  // The callback runs after the slots are exchanged, so it finds each view under its new index.
  // The lambda may capture by reference because this coroutine, and with it the captured values,
  // lives until the awaited switch is over.
  co_await Match3SwitchManager::Switch(lhsView, rhsView, [&] {
    Swap(lhs, rhs);
    if (callback) callback(lhs, rhs);
  });
}

// The trail is decoration: if the pool gives none, the switch goes on without it.
Task<> BlockLayer::AttachSwitchTrail(Ref<BlockObject> view) {
  const auto trail = co_await Match3Pool::TrailEffect()->Get(EEffectType::SwitchTrailEffect);
  if (!trail) co_return;
  ExtensionMethod::SetParentAndLocalPosition(trail->GetNode(), view->GetNode(), {0, 0, 0});
  trail->Display(SwitchTrailSeconds, true);
}

// A sliding block may not be in its target's slot yet, so the slot alone would call that cell
// free.
bool BlockLayer::HasBlockAtOrComingTo(int index) const {
  return Item(index) || Match3::BlockSliders[GroupId]->HasBlockMovingTo(index);
}

void BlockLayer::SetGalaxyPowerDataAt(int index, int multiply) {
  if (const auto view = Item(index)) view->UpdateGalaxyPower(multiply);
}

void BlockLayer::SetGaugeDataAt(int index, uint8_t data) {
  if (const auto view = Item(index)) view->UpdateGauge(data);
}

void BlockLayer::SetDimmed(bool visible) {
  ForEach([visible](Ref<BlockObject> view) { view->SetAboveDimming(visible); });
}

// Walks the cells in order from 0 to the first index without a slot, and skips empty ones, so the
// action never gets a null view.
void BlockLayer::ForEach(const std::function<void(Ref<BlockObject>)>& action) const {
  for (int cell = 0; HasSlot(cell); ++cell) {
    if (_views[cell]) action(_views[cell]);
  }
}

}  // namespace Lumaris
