#include "game/match/arrangement/BlockShuffler.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/Log.h"
#include "base/Ranges.h"
#include "engine/tween/Tween.h"
#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/RandomUtil.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/match/stage/StageDataManager.h"
#include "game/presentation/board/BlockBoxObject.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/presentation/board/ObstacleLayer.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/RelayWrapper.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris {
namespace {

constexpr float JumpHeight = 5;
constexpr int PauseMs = 200;

}  // namespace

void BlockShuffler::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  ObserverManager::Instance()->Register(this, EObserverKey::Match3OnStableByGroup, groupId);
}

void BlockShuffler::StopGameByMapTool() {
  StopWork();
  ReleaseLeftovers();
  IsShuffling = false;
}

void BlockShuffler::Dispose() { ObserverManager::Instance()->Unregister(this); }

void BlockShuffler::OnReceive(EObserverKey key, Hashtable& param) {
  // The other board is shuffled by whoever plays it.
  if (!IsLocalBoard() || !ShuffleRequired()) return;
  Match3::Touch->SetTouchEnable(false);
  Shuffle([] { Match3::Ui()->ShuffleEffect(IndexUtil::GetBoardCenter()); },
          [this](bool shuffled) {
            if (!shuffled) Log::Warning("No indexes to shuffle");
            Match3::Touch->SetTouchEnable(true);
            if (!Match3Config::IsSingleMode() && !GameConfig::LocalTest) {
              SendShuffledDataToRemote(false);
            }
          });
}

bool BlockShuffler::ShuffleRequired() const {
  return GameManager::Instance()->Status != GameManager::EStatus::InGameEnd && !HasMove();
}

bool BlockShuffler::HasMove() const { return !Match3::HintFinders[GroupId]->Find(true).IsNull(); }

bool BlockShuffler::IsShufflableIndex(int index, const BlockDataPtr& blockData) const {
  return blockData && EBlockTypeUtil::IsShufflable(blockData->Type) && !blockData->IsBoxed() &&
         !Match3::Obstacles[GroupId]->HasObstacleAt(index);
}

void BlockShuffler::Shuffle(std::function<void()> preShuffleCallback,
                            std::function<void(bool)> postShuffleCallback) {
  PlayBoardSfx(GroupId, "sfx_shuffle");
  IsShuffling = true;
  ShuffleAsync(std::move(preShuffleCallback), std::move(postShuffleCallback));
}

Task<> BlockShuffler::ShuffleAsync(std::function<void()> preCallback,
                                   std::function<void(bool)> callback) {
  // Others wait for the same stable frame, and may have set the board moving again.
  do {
    if (co_await Match3::Stables[GroupId]->AwaitStable()) co_return;
  } while (!Match3::Stables[GroupId]->IsStable());
  BlockArranger::Types types;
  if (ReadyForShuffle()) {
    types = Match3::BlockArrangers[GroupId]->ArrangeWith(_shuffleRequiredIndexes, _shuffleBlocks,
                                                         StayingTypes());
  }
  if (!types.empty()) {
    if (preCallback) preCallback();
    if (co_await ShuffleBlocks(types, std::nullopt)) co_return;
  }
  IsShuffling = false;
  if (callback) callback(!types.empty());
}

bool BlockShuffler::ReadyForShuffle() {
  _shuffleRequiredIndexes.clear();
  _shuffleBlocks.Clear();
  for (const EBlockType type : StageDataManager::Current().SpawnableTypes)
    _shuffleBlocks.Add(type, 0);
  // A cell whose view is missing still counts: it is given one of the gathered blocks.
  const auto blocks = Match3::Blocks[GroupId];
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    const BlockDataPtr block = blocks->DataAt(cell);
    if (!IsShufflableIndex(cell, block)) continue;
    _shuffleRequiredIndexes.push_back(cell);
    ++_shuffleBlocks[block->Type];
  }
  return MatchFinder::HasMatchable(_shuffleRequiredIndexes);
}

BlockArranger::Types BlockShuffler::StayingTypes() const {
  // A block that the shuffle leaves, boxed or under an obstacle, still counts: two shuffled beside
  // it matched with it once its box melted, after the shuffle and untold. The partner's copy, whose
  // box melts by its own timer, had often melted it before the shuffle came, took the line as told
  // and never made the match, and held other towers from there on.
  BlockArranger::Types staying(StageData::BlockTotal, EBlockType::Random);
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(cell);
    if (block && !Holds(_shuffleRequiredIndexes, cell)) staying[cell] = block->Type;
  }
  return staying;
}

void BlockShuffler::ShuffleByRemote(bool byCoin, std::vector<int> blockIds, std::vector<int> types,
                                    std::vector<uint8_t> levels,
                                    std::vector<uint8_t> galaxyPowerData,
                                    std::vector<uint8_t> gaugeData) {
  BlockStatus received{std::move(blockIds), std::move(types), std::move(levels),
                       std::move(galaxyPowerData), std::move(gaugeData)};
  if (!received.IsValid()) {
    Log::Error("[BlockShuffler] Dropped a shuffle that describes no board");
    return;
  }
  // Made in its turn among the peer's words, at rest as the peer made it; the words told after it
  // wait for it. A rogue's flood of them is bounded by that wait's bound, and each that the peer's
  // points by this side's count cannot pay is dropped at once.
  Match3::Stables[GroupId]->PeersWords.ApplyAtRest(
      [this, received = std::move(received), byCoin] { return ShuffleRpc(received, byCoin); });
  if (byCoin) ObserverManager::Instance()->Notify(EObserverKey::Match3ShuffleItemUsed, GroupId);
}

Task<> BlockShuffler::ShuffleRpc(BlockStatus received, bool byCoin) {
  // The peer's board is shuffled for nothing only when it has come to rest with no move, which
  // its copy sees at rest as well; any other shuffle is the paid one, whatever the peer says of
  // it, and one that the peer's points by this side's count cannot pay is not made.
  const bool isPaid = byCoin || HasMove();
  if (isPaid && !Match3::Points[GroupId]->PayForPeersShuffle()) {
    Log::Warning(
        "[BlockShuffler] Dropped a shuffle of board {} that the peer's {} points by this side's "
        "count cannot pay at {}",
        GroupId, Match3::Points[GroupId]->Purse(), Match3::Points[GroupId]->PurseShufflePrice());
    co_return;
  }
  const BlockArranger::Types types = ProjectExtensionMethod::ToBlockTypeArray(received.Types);
  const std::vector<LiftedBox> lifted = LiftBoxesOffMovedBlocks(received);
  ReadyForShuffle();
  // Where the peer had no block, ours stays.
  std::erase_if(_shuffleRequiredIndexes,
                [&](int cell) { return types[cell] == EBlockType::NotDefined; });
  if (!co_await ShuffleBlocks(types, std::move(received))) {
    for (const LiftedBox& box : lifted) {
      const Ref<BlockObject> view = Match3::Blocks[GroupId]->ViewAt(box.Cell);
      const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(box.Cell);
      if (view && block) co_await view->AddBox(box.Kind, block, box.Seconds, false);
    }
  }
  IsShuffling = false;
}

std::vector<BlockShuffler::LiftedBox> BlockShuffler::LiftBoxesOffMovedBlocks(
    const BlockStatus& received) {
  // The authority boxes the copy of the other's board at once, and the other its own board only
  // once told, at its next rest: a shuffle that the other made in between moved the blocks under
  // the boxes that it did not have yet, and then its boxes came on the cells told. A boxed block
  // here that the shuffle has moved, as its word of the cell shows, is shuffled with the rest,
  // and its box stays on the cell with the time it had left. Left in place, it kept its block
  // against the other's, and the tower that the word put elsewhere was made plain: on the
  // authority, a level-7 tower of the other's was a block of no level to the end of the match.
  std::vector<LiftedBox> lifted;
  const auto blocks = Match3::Blocks[GroupId];
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    const BlockDataPtr block = blocks->DataAt(cell);
    const Ref<BlockObject> view = blocks->ViewAt(cell);
    const auto type = static_cast<EBlockType>(received.Types[cell]);
    if (!block || !view || !block->IsBoxed() || type == EBlockType::NotDefined) continue;
    if (block->Type == type && block->Level == received.Levels[cell] &&
        block->GalaxyPower == received.GalaxyPowerAt(cell))
      continue;
    // A box still being fetched has no timer to carry over, and keeps its block.
    const auto boxes = {EEffectType::IceBoxEffect, EEffectType::HackedBoxEffect};
    if (std::ranges::any_of(boxes, [&](EEffectType kind) {
          return BlockBoxObject::FlagOf(*block, kind) && !view->HasAnimationEffect(kind);
        }))
      continue;
    for (const EEffectType kind : boxes) {
      if (!BlockBoxObject::FlagOf(*block, kind)) continue;
      lifted.push_back({cell, kind, view->GetBoxRemainTime(kind)});
      view->RemoveAnimationEffect(kind);
      BlockBoxObject::FlagOf(*block, kind) = false;
    }
  }
  return lifted;
}

void BlockShuffler::SendShuffledDataToRemote(bool byUser) const {
  const BlockStatus& status =
      Match3::Blocks[Match3Config::LocalUserGroupId]->GetCurrentBlockStatus(true);
  RelayWrapper::Shuffle(byUser, status.BlockIds, status.Types, status.Levels, status.GalaxyPowers,
                        status.GaugeData);
}

Task<bool> BlockShuffler::ShuffleBlocks(BlockArranger::Types types,
                                        std::optional<BlockStatus> received) {
  const std::vector<int> cells = _shuffleRequiredIndexes;
  Gather();
  if (co_await TaskExtension::Delay(PauseMs)) co_return true;

  for (const int cell : cells) {
    BlockDataPtr wanted = BlockData::Create(GroupId, -1, cell, types[cell]);
    if (received) {
      wanted->BlockId = received->IdAt(cell);
      wanted->Level = received->Levels[cell];
      wanted->GalaxyPower = received->GalaxyPowerAt(cell);
      wanted->GaugeInfo = received->GaugeAt(cell);
    }
    const std::optional<BlockInfo> gathered = received ? TakeLike(*wanted) : TakeAny(types[cell]);
    if (gathered) {
      Place(cell, *gathered);
    } else {
      // A received shuffle makes the block under the peer's id, so that the copy still matches
      // the peer's board. A shuffle moves towers and makes none: what no tower here fits is a
      // plain block, or the sender's word would raise the towers that defend its road.
      wanted->Level = 0;
      wanted->GalaxyPower = 1;
      CreateAt(cell, std::move(wanted));
    }
  }
  ReleaseLeftovers();

  if (co_await TaskExtension::Delay(PauseMs)) co_return true;
  for (const int cell : cells) {
    if (const auto view = Match3::Blocks[GroupId]->ViewAt(cell)) CompleteTweens(view->GetNode());
  }
  Match3::BusyIndex[GroupId]->SetAsNormal(cells, false);
  co_return false;
}

void BlockShuffler::Gather() {
  const auto blocks = Match3::Blocks[GroupId];
  for (const int cell : _shuffleRequiredIndexes) {
    // Every listed cell is busy until it has its new block, with a view or without.
    Match3::BusyIndex[GroupId]->SetAsBusy(cell, EBusyBy::Shuffle);
    const BlockInfo block{blocks->ViewAt(cell), blocks->DataAt(cell)};
    if (!block.Obj) continue;
    JumpTo(block.Obj, IndexUtil::GetCenterPosition());
    _gathered[block.Data->Type].push_back(block);
    blocks->Layer->SetNullAt(cell);
  }
}

bool BlockShuffler::HasGathered(EBlockType type, bool received) {
  if (!_gathered[type].empty()) return true;
  constexpr std::string_view missing =
      "[BlockShuffler] ShuffleBlocks => !data.ContainsKey(type) || data[type].Count == 0";
  // A copy can be a message apart from the peer's board when its shuffle comes: a galaxy power
  // block that the peer raised after shuffling may stand here already. The missing block is made,
  // and the copy still ends as the peer's board.
  if (received) {
    Log::Warning("{}", missing);
  } else {
    Log::Error("{}", missing);
  }
  return false;
}

std::optional<BlockShuffler::BlockInfo> BlockShuffler::TakeAny(EBlockType type) {
  if (!HasGathered(type, false)) return std::nullopt;
  return RandomUtil::GetOneInList(_gathered[type], true);
}

std::optional<BlockShuffler::BlockInfo> BlockShuffler::TakeLike(const BlockData& wanted) {
  if (!HasGathered(wanted.Type, true)) return std::nullopt;
  std::vector<BlockInfo>& candidates = _gathered[wanted.Type];
  const auto found = std::ranges::find_if(candidates, [&](const BlockInfo& block) {
    return block.Data->Level == wanted.Level && block.Data->GalaxyPower == wanted.GalaxyPower;
  });
  if (found == candidates.end()) {
    Log::Warning("BlockShuffler::Not Exist Data");
    return std::nullopt;
  }
  const BlockInfo block = *found;
  candidates.erase(found);
  if (wanted.BlockId < 0 || wanted.BlockId == block.Data->BlockId) return block;
  // A tower shoots under its id.
  Match3::Bullets[GroupId]->UnRegisterBlock(block.Obj);
  block.Obj->Id = block.Data->BlockId = wanted.BlockId;
  Match3::TowerControllers[GroupId]->SyncShooting(block.Obj, block.Data);
  return block;
}

void BlockShuffler::CreateAt(int index, BlockDataPtr block) {
  const auto blocks = Match3::Blocks[GroupId];
  const Ref<BlockObject> view =
      Match3Pool::Block()->GetById(GroupId, IndexUtil::ColumnOf(index), block->BlockId);
  if (!view) return blocks->SetNullAt(index);
  block->BlockId = view->Id;
  view->SetData(GroupId, *block);
  Place(index, {view, block});
  if (!block->IsTower()) return;
  blocks->Data->SetLevelAt(index, block->Level);
  Match3::TowerControllers[GroupId]->SyncShooting(view, block);
}

void BlockShuffler::Place(int index, const BlockInfo& block) {
  const auto blocks = Match3::Blocks[GroupId];
  block.Data->Index = index;
  KillTweens(block.Obj->GetNode());
  blocks->Layer->Place(block.Obj, IndexUtil::GetCenterPosition());
  JumpTo(block.Obj, IndexUtil::ToPosition(index));
  blocks->SetBlockAt(index, block.Obj, block.Data);
}

void BlockShuffler::ReleaseLeftovers() {
  for (const auto& [type, leftovers] : std::exchange(_gathered, {})) {
    for (const BlockInfo& block : leftovers) {
      Match3::Bullets[GroupId]->UnRegisterBlock(block.Obj);
      Match3Pool::Block()->Push(block.Obj);
    }
  }
}

void BlockShuffler::JumpTo(const Ref<BlockObject>& view, Vec3 position) const {
  const Ref<Node> node = view->GetNode();
  TweenJump(node, node->Parent()->TransformPoint(position), JumpHeight, 1, ShuffleTime);
}

}  // namespace Lumaris
