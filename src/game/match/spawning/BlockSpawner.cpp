#include "game/match/spawning/BlockSpawner.h"

#include <algorithm>

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/SyncRandom.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/gravity/GravityController.h"
#include "game/match/stage/StageDataManager.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/realtime/RelayWrapper.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris {
namespace {

constexpr int DefaultTutorialGalaxyPowerIndex = 15;
constexpr int GalaxyDropSoundDelayMs = 350;

int GetTutorialGalaxyPowerIndex() {
  const std::string text =
      TrimQuotation(TutorialManager::Instance()->GetCustomData("galaxy_power_index", ""));
  const int index = text.empty() ? DefaultTutorialGalaxyPowerIndex : ToInt(text);
  return IndexUtil::IsOnBoard(index) ? index : -1;
}

}  // namespace

std::optional<EBlockType> BlockSpawner::DrawType(int spawnerIndex, int destination) const {
  auto* spawners = StageDataManager::Current().BlockSpawnerData.Find(spawnerIndex);
  if (!spawners || spawners->empty()) {
    Log::Error("Spawner is NOT at {}", spawnerIndex);
    return std::nullopt;
  }
  const auto spawner = std::ranges::find(*spawners, destination, &BlockSpawnerData::TargetIndex);
  if (spawner == spawners->end()) return std::nullopt;
  const EBlockType predefined = spawner->GetNextType();
  return IsPlaceableBlock(predefined) ? predefined
                                      : SyncRandom::GetSpawnBlock(GroupId, destination);
}

std::optional<SlidingObject> BlockSpawner::CreateBlock(int spawnerIndex, int destination,
                                                       float speed) {
  const std::optional<EBlockType> type = DrawType(spawnerIndex, destination);
  if (!type) return std::nullopt;
  const Ref<BlockObject> view = Match3Pool::Block()->Get(GroupId, IndexUtil::ColumnOf(destination));
  if (!view) return std::nullopt;

  const BlockDataPtr block = BlockData::Create(GroupId, view->Id, spawnerIndex, *type);
  Match3::Blocks[GroupId]->Layer->Place(view,
                                        {IndexUtil::ToPositionIncludingSpawner(spawnerIndex), 0});
  view->SetData(GroupId, *block);
  return SlidingObject{view, block, SlidingData::Start(spawnerIndex, destination, speed)};
}

int BlockSpawner::GetIndexToCreateRainbowBlock() const {
  if (TutorialManager::IsGalaxyPowerTutorial()) return GetTutorialGalaxyPowerIndex();
  for (int level = 0; level <= Match3Config::MaxBlockLevel; ++level) {
    int index = -1;
    IndexUtil::ForEachAllIndexByRandom([&](int cell) {
      const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(cell);
      const bool fits = block && IsNormalBlock(block->Type) && block->Level == level &&
                        block->GalaxyPower <= 1 && !Match3::BusyIndex[GroupId]->IsBusy(cell);
      if (fits) index = cell;
      return fits;
    });
    if (index >= 0) return index;
  }
  return -1;
}

Task<> BlockSpawner::CreateRainbowBlock(int galaxyPowerId, std::function<void(int)> callback) {
  if (_createdGalaxyPowerIds.contains(galaxyPowerId)) co_return;
  const int target = GetIndexToCreateRainbowBlock();
  if (target < 0) {
    if (callback) callback(target);
    co_return;
  }
  _createdGalaxyPowerIds.insert(galaxyPowerId);
  RelayWrapper::CreateRainbowBlock(target, galaxyPowerId);
  PlayGalaxyDropSound();
  if (co_await Match3::Blocks[GroupId]->CreateGalaxyPowerBlock(target)) co_return;
  if (callback) callback(target);
  ObserverManager::Instance()->Notify(EObserverKey::Match3GalaxyPowerBlockCreated, GroupId);
}

void BlockSpawner::CreateRainbowBlockRpc(int targetIndex, int galaxyPowerId) {
  if (!IndexUtil::IsOnBoard(targetIndex)) {
    Log::Error("[BlockSpawner] Dropped a galaxy power block for cell {}", targetIndex);
    return;
  }
  if (_createdGalaxyPowerIds.contains(galaxyPowerId)) return;
  // The owner chooses a cell where no galaxy power is being made, and makes one a filling of its
  // gauge. A word of a fresh filling for each copy held a task apiece that waited its turn at the
  // cell: a flood of 6,000 held 18,000 tasks, and the game fell out of its room.
  if (!_cellsBeingPowered.insert(targetIndex).second) return;
  _createdGalaxyPowerIds.insert(galaxyPowerId);
  // The owner powers its cell on a board at rest, after the cascades of what it told before, so
  // the copy does so at rest in its turn. Powered while the copy still settled a cascade, the block
  // fell to another cell, and the copy kept a board of its own against every word of its owner's
  // after it. The words told after it go on once the cell is being powered, as on the owner's.
  Match3::Stables[GroupId]->PeersWords.ApplyAtRest([this, targetIndex] {
    PowerToldCell(targetIndex);
    return Task<>();
  });
}

Task<bool> BlockSpawner::AwaitPowered(int lhs, int rhs) const {
  while (IsPowering(lhs) || IsPowering(rhs)) {
    if (co_await TaskExtension::Yield()) co_return true;
  }
  co_return false;
}

Task<> BlockSpawner::PowerToldCell(int targetIndex) {
  const ScopeGuard made([this, targetIndex] { _cellsBeingPowered.erase(targetIndex); });
  co_await Match3::Blocks[GroupId]->CreateGalaxyPowerBlock(targetIndex);
}

Task<> BlockSpawner::PlayGalaxyDropSound() {
  if (co_await TaskExtension::Delay(GalaxyDropSoundDelayMs)) co_return;
  PlayBoardSfx(GroupId, "sfx_galaxy_drop");
}

bool BlockSpawner::HasBlockSpawnerAt(int index) const {
  return StageDataManager::Current().BlockSpawnerData.Contains(index);
}

bool BlockSpawner::IsSlidable(int from, int to) const {
  if (!IsExternalSpawnerIndex(from)) return true;
  return HasBlockSpawnerAt(from) && to == from % IndexUtil::SpawnerIndexDelta;
}

bool BlockSpawner::IsCradleIndex(int index) const {
  return IndexUtil::IsOnBoard(index) && !HasBlockSpawnerAt(index) &&
         GetSpawnerIndexByGravity(index) != -1;
}

int BlockSpawner::GetSpawnerIndexByGravity(int index) const {
  const EDirection gravity = Match3::GravityControllers[GroupId]->GetGravityAt(index);
  const int source = IndexUtil::GetSpawnerIndexByDirection(index, gravity);
  return IsExternalSpawnerIndex(source) || HasBlockSpawnerAt(source) ? source : -1;
}

}  // namespace Lumaris
