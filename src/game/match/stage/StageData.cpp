/*
 * Builds and edits one stage in memory: parallel per-cell lists of boards, blocks and gravity,
 * plus the spawners that feed them. The resets size those lists from the shared `BlockTotal`, so
 * the board size must be set before they run. Reads and writes of a single cell go by the list's
 * own length, whatever `BlockTotal` has become since. Default spawners are added only where none
 * exist, which lets an imported layout and the defaults be combined.
 */
#include "game/match/stage/StageData.h"

#include "base/Json.h"
#include "game/framework/util/EDirection.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/RandomUtil.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/match/board/BlockData.h"
#include "game/match/defence/DefenceData.h"

namespace Lumaris {
namespace {

// Measured against the list, not `BlockTotal`: a layout of 64 cells takes 0 to 63, and an empty
// one takes none.
template <typename T>
bool HasCell(const std::vector<T>& layout, int index) {
  return index >= 0 && index < std::ssize(layout);
}

}  // namespace

StageData::StageData(std::string stageName) : StageName(std::move(stageName)) {}
// Defined here because the header only forward-declares `DefenceData`, and the `unique_ptr` needs
// the complete type to delete it.
StageData::~StageData() = default;

void StageData::InitForMapEditor() {
  InitForMapEditorLoad();
  SetAllNormalBoards();
  SetDefaultGravity();
  SetDefaultSpawnableTypes();
  // Must follow the defaults, which replace the whole list; the extra colour would be lost the
  // other way round.
  if (Match3Config::IsSingleSupportTower()) SpawnableTypes.push_back(EBlockType::NormalGray);
}

void StageData::InitForMapEditorLoad() {
  SpawnableTypes.clear();
  BoardData.assign(BlockTotal, EBoardType::NotExist);
  GravityData.assign(BlockTotal, EDirection::Top);
  SetAllRandomBlocks();
  DefenceData = std::make_unique<Lumaris::DefenceData>();
  SetDefaultBlockSpawner();
}

void StageData::UpdateBoardSize() {
  SetAllNormalBoards();
  SetAllRandomBlocks();
  SetDefaultGravity();
  // Without this the default spawners would not be laid, as a stage that has any keeps them.
  BlockSpawnerData.Clear();
  SetDefaultBlockSpawner();
}

void StageData::Dispose() {
  StageName.clear();
  SpawnableTypes.clear();
  BlockSpawnerData.Clear();
  BoardData.clear();
  BlockData.clear();
  GravityData.clear();
}

void StageData::SetDefaultBlockSpawner() {
  if (!BlockSpawnerData.IsEmpty()) return;
  SpawnerType = EBlockSpawnerLayout::AllTopSide;
  AddEdgeSpawners(EBlockSpawnerSide::Top);
}

void StageData::SetCustomBlockSpawner(const Json& data) {
  BlockSpawnerData.Clear();
  SpawnerType = static_cast<EBlockSpawnerLayout>(data.GetInt("type", 0));
  for (const Json& entry : data["data"].Items()) {
    const int index = entry.GetInt("index", -1);
    const auto direction = static_cast<EDirection>(entry.GetInt("direction", -1));
    std::vector<EBlockType> types;
    if (entry.Has("blocks"))
      types = ProjectExtensionMethod::ToBlockTypeArray(entry.GetIntList("blocks", "", ','));
    const int target = Lumaris::BlockSpawnerData::GetTargetIndexBySpawnerIndex(index, direction);
    // Entries with the same index gather in one list; an entry without "blocks" gets an empty type
    // list.
    BlockSpawnerData[index].emplace_back(index, direction, target, std::move(types));
  }
  // The layouts of one edge are numbered like the sides.
  if (SpawnerType != EBlockSpawnerLayout::Mixed) {
    // Fills the gaps only: a cell whose spawner index was given above keeps its custom spawner,
    // and the rest of that edge gets plain ones.
    AddEdgeSpawners(static_cast<EBlockSpawnerSide>(SpawnerType));
  }
}

void StageData::AddEdgeSpawners(EBlockSpawnerSide side) {
  using Spawner = Lumaris::BlockSpawnerData;
  for (const int cell : Spawner::GetCradleIndexesOfNormalEdgeSpawner(side)) {
    const int index = IndexUtil::ToSpawnerIndex(side, cell);
    std::vector<Spawner>& spawners = BlockSpawnerData[index];
    if (!spawners.empty()) continue;
    spawners.emplace_back(index, Spawner::GetDirectionOfExternalSpawnerIndex(index), cell);
  }
}

void StageData::SetDefaultSpawnableTypes() {
  using enum EBlockType;
  SpawnableTypes = {NormalRed, NormalYellow, NormalGreen, NormalBlue, NormalPurple};
}

EBlockType StageData::GetBlockTypeByRandom() const {
  // With no types set, as right after `InitForMapEditorLoad`, the draw still gives a colour.
  if (SpawnableTypes.empty()) return EBlockType::NormalRed;
  return SpawnableTypes[RandomUtil::GetInt(0, std::ssize(SpawnableTypes))];
}

EBoardType StageData::GetBoardTypeAt(int index) const {
  return HasCell(BoardData, index) ? BoardData[index] : EBoardType::Normal;
}

void StageData::SetBoardTypeAt(int index, EBoardType type) {
  if (HasCell(BoardData, index)) BoardData[index] = type;
}

EBlockType StageData::GetBlockTypeAt(int index) const {
  return HasCell(BlockData, index) ? BlockData[index] : EBlockType::Random;
}

void StageData::SetBlockTypeAt(int index, EBlockType type) {
  if (HasCell(BlockData, index)) BlockData[index] = type;
}

void StageData::SetAllRandomBlocks() { BlockData.assign(BlockTotal, EBlockType::Random); }
void StageData::SetAllNormalBoards() { BoardData.assign(BlockTotal, EBoardType::Normal); }
void StageData::SetDefaultGravity() { GravityData.assign(BlockTotal, EDirection::Bottom); }

}  // namespace Lumaris
