/*
 * Turns matches into emptied cells. A match first strikes its neighbours, then either empties its
 * cells or, if its type makes towers, upgrades the block on `SrcIndex` and empties the others. A
 * single removal marks the block and its cell at once, but the cell is emptied and a slide
 * requested only when the view's animation ends. Merging a galaxy power block is a separate
 * coroutine, which waits for the board to settle before it changes the blocks.
 */
#include "game/match/removal/BlockRemover.h"

#include <array>

#include "base/Ranges.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/BoardWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/gravity/GravityController.h"
#include "game/match/gravity/SlidingObject.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/removal/ObstacleRemover.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/realtime/RelayWrapper.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris {
namespace {

constexpr int PlainMatchSize = 3;

}  // namespace

std::vector<int> BlockAroundRemover::GetRemovableAroundIndexes(const BlockRemovalData& data) const {
  if (data.IsNull() || !EBlockRemovalTypeUtil::IsRemovableAround(data.Type)) return {};
  return GetAroundIndex(data);
}

// Collects the cross neighbours that a match can knock out. A matched cell under an obstacle, or
// with a boxed block, strikes nothing around it. A neighbour that touches two matched cells is
// listed once.
std::vector<int> BlockAroundRemover::GetAroundIndex(const BlockRemovalData& data) const {
  const auto blocks = Match3::Blocks[GroupId];
  std::vector<int> victims;
  for (const int cell : data.Indexes) {
    const BlockDataPtr block = blocks->DataAt(cell);
    if (Match3::Obstacles[GroupId]->HasObstacleAt(cell) || (block && block->IsBoxed())) continue;
    for (const int neighbour : IndexUtil::GetCross4Indexes(cell)) {
      const BlockDataPtr victim = blocks->DataAt(neighbour);
      if (!victim || !EBlockTypeUtil::IsRemovableByAroundAttack(victim->Type)) continue;
      if (!Holds(victims, neighbour)) victims.push_back(neighbour);
    }
  }
  return victims;
}

void BlockRemover::Init(int groupId, bool rejoin) {
  Match3ControllerBase::Init(groupId, rejoin);
  AroundRemover.GroupId = groupId;
}

void BlockRemover::Remove(std::vector<BlockRemovalData> matches) {
  if (matches.empty()) return;
  for (BlockRemovalData& match : matches) Remove(std::move(match));
  PlayBoardSfx(GroupId, "sfx_blockmatch");
}

void BlockRemover::Remove(BlockRemovalData data) {
  if (data.IsNull() || data.Indexes.empty()) return;
  // The neighbour search, the tower upgrade and the removal walk the cells in the order set here.
  Match3::GravityControllers[GroupId]->Sort(data.Indexes);
  // The neighbours go first because the search reads the obstacles and boxes on the matched cells,
  // which `RemoveBlocks` may change. If none are found, the nested call returns at once on its
  // empty list.
  Remove(BlockRemovalData{.Type = EBlockRemovalType::AroundAttack,
                          .SrcIndex = data.SrcIndex,
                          .Indexes = AroundRemover.GetRemovableAroundIndexes(data)});
  RemoveBlocks(data);
}

void BlockRemover::RemoveBlocks(const BlockRemovalData& data) {
  // Without a tower to make, `SrcIndex` is emptied like the other cells.
  if (!EBlockRemovalTypeUtil::IsTowerBlockCreatable(data.Type)) {
    for (const int cell : data.Indexes) RemoveBlockIncludingSlidingAt(cell);
    return;
  }
  // Three cells earn no rainbow points; a match of four or more earns an amount that depends on
  // its count.
  if (const int count = static_cast<int>(data.Indexes.size()); count > PlainMatchSize) {
    const auto points = Match3::Points[GroupId];
    points->AddRainbowPoint(EBonusPointBy::SpecialBlockMatched,
                            IndexUtil::ToPosition(data.SrcIndex),
                            points->GetSpecialMatchRainbowPoint(count));
  }
  // Has to come before the loop: the upgrade reads the bonus tiles and the levels, gauges and
  // galaxy powers of the matched blocks, while the loop takes tiles away and starts removing
  // blocks.
  Match3::TowerControllers[GroupId]->UpgradeByBlockRemoval(data);

  const auto tiles = Match3::Boards[GroupId];
  for (const int cell : data.Indexes) {
    if (EBoardTypeUtil::IsRemovable(tiles->GetTypeAt(cell))) tiles->Remove(cell);
    // The block on `SrcIndex` stays as the upgraded one, though the tile beneath it may go.
    if (cell != data.SrcIndex) RemoveBlockIncludingSlidingAt(cell);
  }
}

// With no block on the cell and none on its way, only a slide is requested. A block on its way is
// stopped first, and is removed only if the slider hands back a stopped object.
void BlockRemover::RemoveBlockIncludingSlidingAt(int index) {
  if (Match3::Blocks[GroupId]->DataAt(index)) return RemoveBlockAt(index);
  const auto slider = Match3::BlockSliders[GroupId];
  if (!slider->HasBlockMovingTo(index)) return slider->RequestSlidingAt(index, 0);
  slider->RequestStop(index, [self = Ref(this), index](const SlidingObject* stopped) {
    if (stopped) self->RemoveBlockAt(index);
  });
}

// Keeps a cell from being removed twice: when two matches share it, the second finds the block
// `REMOVING` or the cell busy, and leaves it alone.
bool BlockRemover::IsRemovable(int index) const {
  const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(index);
  return block && block->Status != EBlockStatus::REMOVING &&
         !Match3::BusyIndex[GroupId]->IsBusy(index);
}

// The callback runs only from the end of the animation. The early returns, including the one where
// an obstacle is taken instead, do not call it.
void BlockRemover::RemoveBlockAt(int index, std::function<void()> callback) {
  if (!IsRemovable(index)) return;
  if (Match3::Obstacles[GroupId]->HasObstacleAt(index)) {
    return Match3::Removers[GroupId]->Obstacle->RemoveAt(index);
  }
  const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(index);
  const Ref<BlockObject> view = Match3::Blocks[GroupId]->ViewAt(index);
  if (!view || block->IsBoxed()) return;

  // Set before the animation starts, so that until it ends `IsRemovable` refuses the cell and
  // `BlockTowerController::Upgrade` refuses the block. A tower is also struck off from shooting
  // now, not when its view has gone.
  block->Status = EBlockStatus::REMOVING;
  Match3::BusyIndex[GroupId]->SetAsBusy(index, EBusyBy::Removing);
  if (block->IsTower()) Match3::TowerControllers[GroupId]->OnOffenceBlockRemoved(view, block);
  // The cell is emptied and freed before the slide is requested. The lambda takes the group's
  // number and looks the controllers up again when the animation ends.
  view->RemoveAsync([groupId = GroupId, index, callback = std::move(callback)] {
    Match3::Blocks[groupId]->SetNullAt(index);
    Match3::BusyIndex[groupId]->SetAsNormal(index, false);
    Match3::BlockSliders[groupId]->RequestSlidingAt(index, 0);
    if (callback) callback();
  });
  NotifyRemoved(block->Type);
}

// Unlike `RemoveBlockAt`, this checks neither busy state nor obstacles nor boxes. With
// `requestSliding` false the cell is left empty and no slide is asked for.
void BlockRemover::RemoveWithoutAction(int index, bool requestSliding) {
  if (const auto view = Match3::Blocks[GroupId]->ViewAt(index)) {
    // A tower's view back in the pool would otherwise go on shooting.
    Match3::Bullets[GroupId]->UnRegisterBlock(view);
    Match3Pool::Block()->Push(view);
  }
  Match3::Blocks[GroupId]->SetNullAt(index);
  Match3::BusyIndex[GroupId]->SetAsNormal(index, false);
  if (requestSliding) Match3::BlockSliders[GroupId]->RequestSlidingAt(index, 0);
}

void BlockRemover::NotifyRemoved(EBlockType type) const {
  ObserverManager::Instance()->Notify(EObserverKey::Match3RemoveBlockByGroup, GroupId,
                                      {{Match3RemovedBlock, type}});
}

Task<> BlockRemover::MergeRainbowBlock(int srcIndex, int dstIndex) {
  ObserverManager::Instance()->Notify(EObserverKey::Match3PreMergeGalaxyPower, GroupId);
  // The touch is this player's, held while its own board merges. The peer's merges, replayed here
  // as told, held it too: a rogue that merged at every frame kept this board from every swap, and
  // the end of one gave the touch back in the middle of this board's own hold.
  const bool holdsTouch = IsLocalBoard();
  if (holdsTouch) Match3::Touch->SetTouchEnable(false);
  const auto blocks = Match3::Blocks[GroupId];
  // Either cell may hold the galaxy block. With a normal block on 10 moving onto a galaxy block on
  // 11, `galaxyIndex` is 11; the other way round it is 10.
  const int galaxyIndex =
      blocks->GetBlockTypeAtOrMovingTo(srcIndex) == EBlockType::GalaxyPower ? srcIndex : dstIndex;
  // Both cells stay busy until the callback in `SpendGalaxyBlock` frees them. This reason is one
  // that `IsStableButForMerges` allows for; otherwise the merge would wait for itself.
  Match3::BusyIndex[GroupId]->SetAsBusy(std::array{srcIndex, dstIndex}, EBusyBy::MergeGalaxyPower);

  const Completion<> moved;
  Match3SwapManager::MoveBlock(GroupId, srcIndex, dstIndex, [moved] { moved.Set(); });
  // Both must hold, the view's arrival and a settled board, before the data is changed.
  if (co_await TaskExtension::WaitUntil([&] { return moved.IsSet() && IsStableButForMerges(); })) {
    co_return;
  }

  SpendGalaxyBlock(galaxyIndex, srcIndex, dstIndex);
  NotifyRemoved(EBlockType::GalaxyPower);
  PlayBoardSfx(GroupId, "sfx_galaxy_merge");
  if (holdsTouch) Match3::Touch->SetTouchEnable(true);

  co_await Outcome(ParticleEffect::PlayOnBlockAsync(EEffectType::GalaxyPowerMerge,
                                                    blocks->ViewAt(dstIndex), {}, 0, true));
  // Read again because the block may have gone while the effect played, for instance in the match
  // sought at the end of `SpendGalaxyBlock`. Then no merge is relayed.
  if (const BlockDataPtr block = blocks->DataAt(dstIndex)) {
    RelayWrapper::MergeGalaxyPower(GroupId, block->GalaxyPower, block->SkillType, block->Level);
  }
}

// Cells below a merge wait for it, as may a second merge of the peer's: it cannot wait for them.
bool BlockRemover::IsStableButForMerges() const {
  const auto isHeldUp = [this](int cell) {
    const EBusyBy reason = Match3::BusyIndex[GroupId]->GetData(cell).BusyBy;
    return reason == EBusyBy::MergeGalaxyPower || reason == EBusyBy::WaitForSliding;
  };
  return Match3::Stables[GroupId]->IsStable(
      Match3::Blocks[GroupId]->GetAllBlockIndexesBy(isHeldUp, false));
}

// Leaves the normal block on `dstIndex` and `srcIndex` empty in both cases. With the galaxy block
// on `srcIndex`, clearing it is enough. With it on `dstIndex`, that cell is cleared and the swap
// brings the normal block over.
void BlockRemover::SpendGalaxyBlock(int galaxyIndex, int srcIndex, int dstIndex) {
  const auto blocks = Match3::Blocks[GroupId];
  // Fetched before the cell is cleared, as the view still has to play its removal.
  const Ref<BlockObject> galaxyView = blocks->ViewAt(galaxyIndex);
  blocks->SetNullAt(galaxyIndex);
  if (galaxyIndex == dstIndex) blocks->Swap(srcIndex, dstIndex);
  // After the swap, since only then is the block that earns the bonus on `dstIndex`.
  Match3::TowerControllers[GroupId]->AddAttackDamageUp(dstIndex, 1);
  galaxyView->RemoveAsync([groupId = GroupId, srcIndex, dstIndex] {
    // Freed first, because `IsRemovable` refuses busy cells and a match found at `dstIndex` could
    // not be removed.
    Match3::BusyIndex[groupId]->SetAsNormal(std::array{srcIndex, dstIndex}, false);
    Match3::Removers[groupId]->FindAndRemoveAt(dstIndex);
    Match3::BlockSliders[groupId]->RequestSlidingAt(srcIndex, 0);
  });
}

}  // namespace Lumaris
