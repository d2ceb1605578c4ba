/*
 * Deals one board's records, edits them and answers counts about them. A new match chooses the
 * types, then gives each cell an id and a record, while a rejoin stores decoded records instead.
 * Setters look the record up and change it in place, so other holders of the shared pointer see
 * the change too. Views are not touched here, which leaves keeping them in step to the caller.
 */
#include "game/match/board/BlockLayerData.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/arrangement/BlockArranger.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/realtime/rejoin/BlockRejoinData.h"
#include "game/server/records/TowerRecords.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillCapabilities.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {

void BlockLayerData::OnCreate(bool rejoin) {
  if (!rejoin) return InitBlocks();
  Match3::Blocks[GroupId]->Trust.OnRebuilt();
  BlockRejoinData::Decode(
      GroupId, [this](int index, BlockDataPtr block) { SetData(index, std::move(block)); });
}

std::string BlockLayerData::ToRejoinData() const { return BlockRejoinData::Encode(GroupId, Data); }

// The master deals both boards, so each client must read the list that belongs to the board's
// owner. On the master its own board takes the master list; on the other client `false == false`
// gives the master list to the peer's board and `false == true` the slave list to its own.
std::vector<EBlockType> BlockLayerData::ChooseInitialTypes() const {
  if (GameConfig::LocalTest) return BlockArranger().Arrange();
  if (!Match3::BridgeData) return {};
  const bool isMastersBoard = RelayNetwork::IsMasterClient() == IsLocalBoard();
  return ProjectExtensionMethod::ToBlockTypeArray(
      isMastersBoard ? Match3::BridgeData->BlockTypesMaster : Match3::BridgeData->BlockTypesSlave);
}

void BlockLayerData::InitBlocks() {
  std::vector<EBlockType> types = ChooseInitialTypes();
  // Too short a list, the empty one included, is replaced as a whole; a longer one passes, and its
  // surplus is ignored below.
  if (types.size() < Data.size()) {
    Log::Error("initial block data is null");
    // An empty board could never be played; a board of our own at least lets the match go on.
    types = BlockArranger().ArrangeV2();
  }
  for (int cell = 0; HasCell(cell) && cell < std::ssize(types); ++cell) {
    const int id = Match3Pool::Block()->GenerateId(GroupId, IndexUtil::ColumnOf(cell));
    Data[cell] = BlockData::Create(GroupId, id, cell, types[cell]);
  }
}

void BlockLayerData::Swap(int lhs, int rhs) {
  if (!HasCell(lhs) || !HasCell(rhs)) return;
  std::swap(Data[lhs], Data[rhs]);
  // The records changed places but still name their old cells; either may be null.
  for (const int cell : {lhs, rhs}) {
    if (Data[cell]) Data[cell]->Index = cell;
  }
}

void BlockLayerData::SetTypeAt(int index, EBlockType type, bool changeSkillTypeAuto) {
  const BlockDataPtr block = GetData(index);
  if (!block) return;
  block->Type = type;
  if (!changeSkillTypeAuto) return;
  block->SkillType = Match3BlockSkillController::GetBlockSkillTypeByBlockType(GroupId, type);
}

// The damage follows the skill the record has now, so a change of type has to come before the
// level.
void BlockLayerData::SetLevelAt(int index, int level) {
  const BlockDataPtr block = GetData(index);
  if (!block) return;
  block->Level = level;
  block->AttackDamage = Match3::Skills[GroupId]->GetDefaultAttackDamage(block->SkillType, level);
}

void BlockLayerData::MergeGauge(int index, const std::vector<int>& removedIndexes) {
  const BlockDataPtr block = GetData(index);
  if (!block) return;
  auto* skill = Match3::Skills[GroupId]->GetCapability<IGaugeBlockControllable>(block->SkillType);
  if (skill) skill->UpdateGauge(index, removedIndexes);
}

void BlockLayerData::AddBonusAttackDamageAt(int index, int valueToAdd) {
  if (const BlockDataPtr block = GetData(index)) {
    block->GalaxyPower = SaturatingAdd(block->GalaxyPower, valueToAdd);
  }
}

void BlockLayerData::SetGalaxyPowerData(int index, int value) {
  if (const BlockDataPtr block = GetData(index)) block->GalaxyPower = value;
}

void BlockLayerData::SetGaugeData(int index, uint8_t value) {
  if (const BlockDataPtr block = GetData(index)) block->GaugeInfo = value;
}

void BlockLayerData::SetStatus(int index, EBlockStatus value) {
  if (const BlockDataPtr block = GetData(index)) block->Status = value;
}

int BlockLayerData::GetTotalBlockLevel() const {
  int total = 0;
  ForEach([&](BlockDataPtr block) { total += block->Level; });
  return total;
}

int BlockLayerData::GetStableBlockCount() const {
  // Compares with a null pointer: 3 nulls among 40 entries leave 37.
  return static_cast<int>(std::ssize(Data) - std::ranges::count(Data, BlockDataPtr()));
}

std::vector<EBlockType> BlockLayerData::GetCurrentBlockTypes() const {
  std::vector<EBlockType> types;
  for (const BlockDataPtr& block : Data) {
    types.push_back(block ? block->Type : EBlockType::NotDefined);
  }
  return types;
}

// The two overloads are told apart by the number of parameters the callback takes.
void BlockLayerData::ForEach(const std::function<void(BlockDataPtr)>& action) const {
  for (int cell = 0; HasCell(cell); ++cell) {
    if (Data[cell]) action(Data[cell]);
  }
}

// The record passed is null for an empty cell.
void BlockLayerData::ForEach(const std::function<void(BlockDataPtr, int)>& action) const {
  for (int cell = 0; HasCell(cell); ++cell) action(Data[cell], cell);
}

}  // namespace Lumaris
