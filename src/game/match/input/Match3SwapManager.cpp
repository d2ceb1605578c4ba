#include "game/match/input/Match3SwapManager.h"

#include "base/Log.h"
#include "engine/tween/Tween.h"
#include "game/combat/points/Match3PointController.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/util/EDirection.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Controller.h"
#include "game/match/SyncRandom.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockStatus.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/finding/BlockRemovalData.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/removal/BlockRemover.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/realtime/RelayWrapper.h"

namespace Lumaris::Match3SwapManager {
namespace {

constexpr int Local = Match3Config::LocalUserGroupId;
constexpr int Remote = Match3Config::RemoteUserGroupId;
/// The dragged block passes over the other one.
constexpr float OverScale = 1.2f;
constexpr float OverDepth = -4;
constexpr float UnderScale = 0.7f;

Tween AnimatePass(const Ref<BlockObject>& view, Vec2 to, float scale) {
  const Ref<Node> node = view->GetNode();
  constexpr float HalfTime = Match3Config::SwappingTime / 2;
  if (scale == OverScale) node->SetLocalZ(OverDepth);
  return Sequence(node)
      .Append(TweenScale(node, scale, HalfTime))
      .Append(TweenScale(node, 1.f, HalfTime))
      .AppendCallback([node] { node->SetLocalZ(0); })
      .Insert(0, TweenLocalMoveXY(node, to, Match3Config::SwappingTime));
}

/// The copy of the peer's board, whose moves its purse pays for as they are told
/// (`SwapOnPeersCopy`), not as they are replayed.
bool IsPeersCopy(int groupId) { return groupId == Remote && !GameConfig::LocalTest; }

bool CanPay(int groupId) {
  return Match3::Points[groupId]->Point >= Match3::Points[groupId]->Price;
}

void ChargeMove(int groupId) {
  ObserverManager::Instance()->Notify(EObserverKey::Match3MovesUpdated, groupId);
}

void ShowNotEnoughPoints(int oldIndex, int newIndex) {
  const Ref<BlockObject> view = Match3::Blocks[Local]->ViewAt(oldIndex);
  PlayBoardSfx(Local, "sfx_block_coinneed");
  Match3::Ui()->DisplayNotEnoughCoinEffect(view->GetNode()->Position());
  view->AnimateNotAbleToSwap(EDirectionUtil::GetDirectionAToB(oldIndex, newIndex));
  ObserverManager::Instance()->NotifyGroupOnly(EObserverKey::DefenceNotEnoughPointToSwap, Local);
}

/// A board in motion has no snapshot worth sending.
void TellPeer(int groupId, int oldIndex, int newIndex) {
  if (groupId != Local || GameConfig::LocalTest) return;
  if (!Match3::Stables[Local]->IsStable()) return RelayWrapper::Swap(oldIndex, newIndex);
  const BlockStatus& before = Match3::Blocks[Local]->GetCurrentBlockStatus(false);
  const auto points = Match3::Points[Local];
  RelayWrapper::Swap(oldIndex, newIndex, points->Point, before.Types, before.Levels,
                     before.GalaxyPowers, before.GaugeData, SyncRandom::LocalRandomBlockDataTick(),
                     points->Earned, points->Price);
}

void OnMatched(int groupId, int src, int dst, std::vector<BlockRemovalData> matches) {
  if (matches.size() == 1) {
    Match3::BlockSliders[groupId]->SlideBlockAt(matches[0].SrcIndex == src ? dst : src, -1, 0);
  }
  Match3::Removers[groupId]->Remove(std::move(matches));
  if (groupId == Remote) Match3::Blocks[Remote]->Trust.OnMatchedReplay();
  if (!IsPeersCopy(groupId)) ChargeMove(groupId);
}

void OnSwapped(int groupId, int src, int dst, bool isReturn) {
  const auto blocks = Match3::Blocks[groupId];
  const auto slider = Match3::BlockSliders[groupId];
  blocks->Swap(src, dst);
  for (const int cell : {src, dst}) {
    blocks->Data->SetStatus(cell, EBlockStatus::IDLE);
    Match3::BusyIndex[groupId]->SetAsNormal(cell, false);
  }

  auto matches = Match3::MatchFinders[groupId]->GetMatchedBlockInfoBySwap(src, dst);
  if (!matches.empty()) {
    if (!isReturn) TellPeer(groupId, src, dst);
    OnMatched(groupId, src, dst, std::move(matches));
  } else if (isReturn) {
    for (const int cell : {src, dst}) slider->SlideBlockAt(cell, -1, 0);
  } else if (groupId != Local || !Match3TestController::FreeMove) {
    if (IsPeersCopy(groupId)) Match3::Points[groupId]->RefundPeersSwap();
    return Swap(groupId, src, dst, true);
  }
  // A block may have been swapped with an empty cell.
  for (const int cell : {src, dst}) slider->RequestSlidingAt(cell, 0);
}

void AnimateSwap(int groupId, int oldIndex, int newIndex, bool isReturn) {
  const auto blocks = Match3::Blocks[groupId];
  for (const int cell : {oldIndex, newIndex}) {
    blocks->Data->SetStatus(cell, EBlockStatus::SWAPPING);
    Match3::BusyIndex[groupId]->SetAsBusy(cell, EBusyBy::Swapping);
  }
  // The tween that is started last ends last, so both views have arrived when it calls back.
  Tween last;
  if (const auto view = blocks->ViewAt(newIndex)) {
    last = AnimatePass(view, IndexUtil::ToPosition(oldIndex), UnderScale);
  }
  if (const auto view = blocks->ViewAt(oldIndex)) {
    last = AnimatePass(view, IndexUtil::ToPosition(newIndex), OverScale);
  }
  last.OnComplete(blocks, [=] { OnSwapped(groupId, oldIndex, newIndex, isReturn); });
  if (groupId == Local) ObserverManager::Instance()->Notify(EObserverKey::Match3StartSwapBlock);
}

bool AreNeighbours(int lhs, int rhs) {
  return IndexUtil::IsOnBoard(lhs) && IndexUtil::IsOnBoard(rhs) &&
         IndexUtil::IsCrossAdjacentIndex(lhs, rhs);
}

void LogDroppedSwap(int oldIndex, int newIndex) {
  Log::Error("[Match3SwapManager] Dropped a malformed swap of cells {} and {}", oldIndex, newIndex);
}

/// Whether the copy's purse refuses the peer's swap, which then is neither replayed nor believed.
bool RefusesPeersSwap(int oldIndex, int newIndex) {
  const auto blocks = Match3::Blocks[Remote];
  if (!IsPeersCopy(Remote)) return false;
  if (IsMergeGalaxyPower(blocks->DataAt(oldIndex), blocks->DataAt(newIndex))) return false;
  const auto points = Match3::Points[Remote];
  if (points->CanPayPeersSwap()) return false;
  Log::Warning(
      "[Match3SwapManager] Dropped a swap of cells {} and {} that the peer's "
      "{} points by this side's count cannot pay at {}",
      oldIndex, newIndex, points->Purse(), points->PursePrice());
  return true;
}

/// The peer tells only of swaps that it has made: each but a galaxy power merge has been paid for
/// there, so the copy pays for it too, whether or not its replay of the swap takes on a copy that
/// is still in motion. The points shown count as before; the purse that the copy counts itself
/// pays as well, and a swap that the purse cannot pay was never paid for: a peer's points are its
/// own word, and only what it earned buys. The purse has back a swap that changed nothing here.
void SwapOnPeersCopy(int oldIndex, int newIndex) {
  if (RefusesPeersSwap(oldIndex, newIndex)) return;
  const auto blocks = Match3::Blocks[Remote];
  const bool isMerge = IsMergeGalaxyPower(blocks->DataAt(oldIndex), blocks->DataAt(newIndex));
  const bool swappable =
      IsSwappable(Remote, blocks->DataAt(oldIndex), blocks->DataAt(newIndex), newIndex);
  blocks->Trust.OnReplay(Match3::Stables[Remote]->IsStable() && swappable);
  if (IsPeersCopy(Remote) && !isMerge) {
    ChargeMove(Remote);
    if (!swappable) Match3::Points[Remote]->RefundPeersSwap();
  }
  Swap(Remote, oldIndex, newIndex);
}

Task<> SwapOncePowered(int oldIndex, int newIndex, std::function<void()> word) {
  if (!co_await Match3::Spawners[Remote]->Block->AwaitPowered(oldIndex, newIndex)) word();
}

/// The owner swaps a cell that it powers only once its galaxy power block is made, and merges the
/// block as soon as it may; the copy makes the block later, at rest, and a swap told of the cell
/// before its block was made here found it busy and was lost. Such a swap waits for the block, and
/// the words told after it for the swap.
void ApplyPeersSwap(int oldIndex, int newIndex, std::function<void()> word,
                    bool madeAtRest = false) {
  auto& words = Match3::Stables[Remote]->PeersWords;
  const auto spawner = Match3::Spawners[Remote]->Block;
  if (!spawner->IsPowering(oldIndex) && !spawner->IsPowering(newIndex)) {
    return words.Apply(std::move(word), madeAtRest);
  }
  words.ApplyHeld([oldIndex, newIndex,
                   word = std::move(word)] { return SwapOncePowered(oldIndex, newIndex, word); },
                  madeAtRest);
}

}  // namespace

void Swap(int groupId, int oldIndex, int newIndex, bool isReturn) {
  const auto blocks = Match3::Blocks[groupId];
  blocks->UpdateCurrentStatus();
  // A move that matched nothing was not charged, so undoing it is never refused for want of points.
  if (isReturn) {
    PlayBoardSfx(groupId, "sfx_block_notmade");
    return AnimateSwap(groupId, oldIndex, newIndex, true);
  }

  const BlockDataPtr lhs = blocks->DataAt(oldIndex);
  const BlockDataPtr rhs = blocks->DataAt(newIndex);
  if (!IsSwappable(groupId, lhs, rhs, newIndex)) return;
  const bool isMerge = IsMergeGalaxyPower(lhs, rhs);
  if (!isMerge && !IsPeersCopy(groupId) && !CanPay(groupId)) {
    if (groupId == Local) ShowNotEnoughPoints(oldIndex, newIndex);
    return;
  }
  PlayBoardSfx(groupId, "sfx_block_swipe");
  if (!isMerge) return AnimateSwap(groupId, oldIndex, newIndex, false);
  TellPeer(groupId, oldIndex, newIndex);
  Match3::Removers[groupId]->BlockRemover->MergeRainbowBlock(oldIndex, newIndex);
}

void SwapByRpc(int oldIndex, int newIndex) {
  if (!AreNeighbours(oldIndex, newIndex)) return LogDroppedSwap(oldIndex, newIndex);
  ApplyPeersSwap(oldIndex, newIndex, [oldIndex, newIndex] { SwapOnPeersCopy(oldIndex, newIndex); });
}

void SwapByRpc(int oldIndex, int newIndex, int coin, std::vector<int> oldTypes,
               std::vector<uint8_t> oldLevels, std::vector<uint8_t> oldGalaxyPowers,
               std::vector<uint8_t> oldGauges, const std::vector<int>& randomTicks, int earned,
               int price) {
  const BlockStatus before{{},
                           std::move(oldTypes),
                           std::move(oldLevels),
                           std::move(oldGalaxyPowers),
                           std::move(oldGauges)};
  if (!AreNeighbours(oldIndex, newIndex) || !before.IsValid() ||
      !SyncRandom::AreValidRemoteTicks(randomTicks)) {
    return LogDroppedSwap(oldIndex, newIndex);
  }
  // The owner tells its board with a swap only when it swapped at rest, and a swap held behind
  // another word waits for the copy's rest as well. Made back to back with the swap held before
  // it, it came in the same frame, on cells that that swap had set moving, and took neither the
  // board nor the random streams that it brought.
  ApplyPeersSwap(
      oldIndex, newIndex,
      [=] {
        // The owner paid that much for it, and more only costs the sender.
        Match3::Points[Remote]->TakeOwnersSwapPrice(price);
        // A swap that is not replayed brings nothing of its board either: not its towers, which the
        // swaps that the copy missed would let it raise, nor its random streams.
        if (RefusesPeersSwap(oldIndex, newIndex)) return;
        if (Match3::Stables[Remote]->IsStable()) {
          SyncRandom::UpdateTicks(randomTicks);
          const auto copy = Match3::Blocks[Remote];
          copy->UpdateBlockStatus(copy->Trust.Believe(before, *copy));
        }
        SwapOnPeersCopy(oldIndex, newIndex);
      },
      true);
}

bool IsMergeGalaxyPower(const BlockDataPtr& src, const BlockDataPtr& dst) {
  if (!src || !dst) return false;
  return (src->Type == EBlockType::GalaxyPower && IsNormalBlock(dst->Type)) ||
         (dst->Type == EBlockType::GalaxyPower && IsNormalBlock(src->Type));
}

bool IsSwappableData(int groupId, const BlockData& data) {
  return data.Status == EBlockStatus::IDLE && EBlockTypeUtil::IsSwappable(data.Type) &&
         !data.IsBoxed() && !Match3::BusyIndex[groupId]->IsBusy(data.Index) &&
         !Match3::Obstacles[groupId]->HasObstacleAt(data.Index);
}

bool IsSwappable(int groupId, const BlockDataPtr& lhs, const BlockDataPtr& rhs, int newIndex) {
  if (!lhs || !IsSwappableData(groupId, *lhs) || !IndexUtil::IsOnBoard(newIndex)) return false;
  if (groupId == Local && Match3::TowerInfo->IsDisplaying) return false;
  if (!rhs) {
    return !Match3::BusyIndex[groupId]->IsBusy(newIndex) && lhs->Type != EBlockType::GalaxyPower;
  }
  // The tutorial guides the player's hand; the opponent's board plays on.
  return IsSwappableData(groupId, *rhs) &&
         (groupId != Local || !TutorialManager::IsTutorial ||
          TutorialManager::Instance()->IsSwappableIndexes(lhs->Index, rhs->Index));
}

void MoveBlock(int groupId, int srcIndex, int dstIndex, std::function<void()> callback) {
  const auto blocks = Match3::Blocks[groupId];
  const Vec3 destination = blocks->ViewAt(dstIndex)->GetNode()->LocalPosition();
  const Tween move = AnimatePass(blocks->ViewAt(srcIndex), destination, OverScale);
  if (callback) move.OnComplete(blocks, std::move(callback));
}

}  // namespace Lumaris::Match3SwapManager
