/*
 * Keeps a board's records in `Data` and its views in `Layer` in step, so that a change of place,
 * type, level or power reaches both. The lookups that include movement ask the records first and
 * then the slider, which lets a block in motion count for the cell it is heading to; the resting
 * variants leave such blocks out. The board can also be packed into a `BlockStatus` for the peer,
 * and a status can be laid over the board, cell by cell, through the same setters.
 */
#include "game/match/board/BlockWrapper.h"

#include <algorithm>

#include "base/Text.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/RandomUtil.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/input/Match3SwitchManager.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr int GalaxyPowerCreationMs = 650;

void AppendPair(std::vector<uint8_t>& pairs, int index, int value) {
  pairs.push_back(static_cast<uint8_t>(index));
  // A byte holds at most 255, so a galaxy power of 300 is sent as 255 rather than wrapping to 44.
  pairs.push_back(static_cast<uint8_t>(std::min(value, UINT8_MAX)));
}

}  // namespace

BlockDataPtr BlockWrapper::DataAt(int index) const { return Data ? Data->GetData(index) : nullptr; }
Ref<BlockObject> BlockWrapper::ViewAt(int index) const {
  return Layer ? Layer->Item(index) : nullptr;
}

void BlockWrapper::SetBlockAt(int index, Ref<BlockObject> view, BlockDataPtr data) {
  Layer->SetBlockAt(index, std::move(view));
  Data->SetData(index, std::move(data));
}

void BlockWrapper::SetNullAt(int index) {
  Layer->SetNullAt(index);
  Data->SetNullAt(index);
}

void BlockWrapper::Swap(int lhs, int rhs) {
  Layer->Swap(lhs, rhs);
  Data->Swap(lhs, rhs);
}

void BlockWrapper::Switch(int lhs, int rhs, std::function<void(int, int)> callback) {
  // The records change places at once, while the layer gets the callback for its own switch; until
  // that ends, record and view of a block can be on different cells.
  Data->Swap(lhs, rhs);
  Layer->Switch(lhs, rhs, std::move(callback));
}

void BlockWrapper::ChangeBlock(int index, EBlockType type) {
  const BlockDataPtr block = DataAt(index);
  if (!block) return;
  const Ref<BlockObject> view = ViewAt(index);
  // The tower controller must hear of it before `SetTypeAt`, while the record still holds the old
  // type and skill.
  if (IsNormalBlock(block->Type) && block->IsTower()) {
    Match3::TowerControllers[GroupId]->OnOffenceBlockRemoved(view, block);
  }
  Data->SetTypeAt(index, type, true);
  // `block` is the record just changed, so this tests the new skill; a gauge left over from the
  // old one is cleared.
  if (!EBlockSkillTypeExtension::IsGaugeBlock(block->SkillType)) Data->SetGaugeData(index, 0);
  if (view) view->SetType(type, 0);
}

void BlockWrapper::SetLevelAt(int index, int newLevel, int oldLevel) {
  Data->SetLevelAt(index, newLevel);
  if (const auto view = ViewAt(index)) view->UpdateLevel(newLevel, oldLevel);
}

void BlockWrapper::SetGalaxyPowerValue(int index, int value) {
  Data->SetGalaxyPowerData(index, value);
  Layer->SetGalaxyPowerDataAt(index, value);
}

void BlockWrapper::AddBonusAttackDamage(int index, int value) {
  Data->AddBonusAttackDamageAt(index, value);
  if (const auto block = DataAt(index)) Layer->SetGalaxyPowerDataAt(index, block->GalaxyPower);
}

void BlockWrapper::SetGaugeData(int index, uint8_t value) {
  Data->SetGaugeData(index, value);
  Layer->SetGaugeDataAt(index, value);
}

void BlockWrapper::MergeGauge(int index, const std::vector<int>& removedIndexes) {
  Data->MergeGauge(index, removedIndexes);
  if (const auto block = DataAt(index)) Layer->SetGaugeDataAt(index, block->GaugeInfo);
}

void BlockWrapper::UpdateBlockAttackDamage() {
  Data->ForEach([this](BlockDataPtr block) {
    // Setting the level a tower already has recomputes its damage from the skill's current values.
    if (block->IsTower()) Data->SetLevelAt(block->Index, block->Level);
  });
}

Task<bool> BlockWrapper::CreateGalaxyPowerBlock(int index) {
  const auto busy = Match3::BusyIndex[GroupId];
  // The peer's choice can fall on a cell that is still in motion here.
  while (busy->IsBusy(index) || !DataAt(index)) {
    if (co_await TaskExtension::Yield()) co_return true;
  }
  // Nothing suspends between the last test above and this claim, so the cell is still at rest when
  // it is taken.
  busy->SetAsBusy(index, EBusyBy::CreatingObject);
  Match3::Effects[GroupId]->DisplayGalaxyPowerCreateEffect(
      IndexUtil::ToWorldPosition(index, GroupId));
  const Lease<BlockObject> view = ViewAt(index);
  if (view) view->SetActive(false);

  // On the match's clock, as the cascade that made it: a cell still busy under a pause would keep
  // the board from the rest that a return's snapshot and the end card wait for.
  const bool cancelled = co_await TaskExtension::Delay(GalaxyPowerCreationMs);
  // Shown again before the cancellation is looked at, or a cancelled wait would leave the block
  // hidden.
  if (view) view->SetActive(true);
  if (cancelled) co_return true;
  // Changed while the cell is still busy, so the board cannot count as stable with the old type in
  // place.
  ChangeBlock(index, EBlockType::GalaxyPower);
  busy->SetAsNormal(index, true);
  co_return false;
}

Task<> BlockWrapper::SetIceBox(int index, float frozenTime) {
  return SetBox(index, EEffectType::IceBoxEffect, frozenTime);
}

Task<> BlockWrapper::SetHackedBox(int index, float hackedTime) {
  return SetBox(index, EEffectType::HackedBoxEffect, hackedTime);
}

Task<> BlockWrapper::SetBox(int index, EEffectType type, float seconds) {
  const BlockDataPtr block = DataAt(index);
  const Ref<BlockObject> view = ViewAt(index);
  if (!block || !view) return {};
  return view->AddBox(type, block, seconds, true);
}

void BlockWrapper::ShowSwitchableBlocks(bool show) {
  Match3::Blocks[Match3Config::LocalUserGroupId]->ForEach(
      [show](Ref<BlockObject> view, BlockDataPtr block) {
        if (Match3SwitchManager::IsSwitchable(block)) view->SetAboveDimming(show);
      });
}

// A cell that a block is sliding to has no record yet. If one slides to empty cell 20, asking for
// 20 gives that block; a record already on the cell takes precedence.
BlockDataPtr BlockWrapper::GetBlockDataAtOrMovingTo(int index) const {
  const BlockDataPtr block = DataAt(index);
  return block ? block : Match3::BlockSliders[GroupId]->GetBlockDataMovingTo(index);
}

Ref<BlockObject> BlockWrapper::GetBlockObjectAtOrMovingTo(int index) const {
  // Chooses by the record even though it returns a view, so that it picks the same source as
  // `GetBlockDataAtOrMovingTo`.
  return DataAt(index) ? ViewAt(index) : Match3::BlockSliders[GroupId]->GetBlockMovingTo(index);
}

EBlockType BlockWrapper::GetBlockTypeAtOrMovingTo(int index) const {
  const BlockDataPtr block = GetBlockDataAtOrMovingTo(index);
  return block ? block->Type : EBlockType::NotDefined;
}

EBlockStatus BlockWrapper::GetBlockStatusAtOrMovingTo(int index) const {
  const BlockDataPtr block = GetBlockDataAtOrMovingTo(index);
  return block ? block->Status : EBlockStatus::NONE;
}

int BlockWrapper::GetBlockIdByIndex(int index) const {
  const Ref<BlockObject> view = GetBlockObjectAtOrMovingTo(index);
  return view ? view->Id : -1;
}

int BlockWrapper::GetBlockIndexById(int id) const {
  // The test for a negative id matters: empty cells report -1, so a search for -1 would otherwise
  // return the first of them.
  for (int cell = 0; id >= 0 && cell < StageData::BlockTotal; ++cell) {
    if (GetBlockIdByIndex(cell) == id) return cell;
  }
  return -1;
}

BlockDataPtr BlockWrapper::GetBlockDataById(int id) const {
  // By record, not by view: during a switch the two are on different cells.
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    const BlockDataPtr block = GetBlockDataAtOrMovingTo(cell);
    if (block && block->BlockId == id) return block;
  }
  return nullptr;
}

Ref<BlockObject> BlockWrapper::GetBlockObjectById(int id) const {
  return GetBlockObjectAtOrMovingTo(GetBlockIndexById(id));
}

int BlockWrapper::GetRestingIndexById(int id) const {
  const int index = GetBlockIndexById(id);
  // A block still sliding is found under its target cell, which has no record, and so gives -1.
  return DataAt(index) ? index : -1;
}

int BlockWrapper::GetBlockGalaxyPowerById(int id) const {
  const BlockDataPtr block = DataAt(GetRestingIndexById(id));
  return block ? block->GalaxyPower : 1;
}

Vec3 BlockWrapper::GetBlockPositionById(int id) const {
  const Ref<BlockObject> view = ViewAt(GetRestingIndexById(id));
  return view ? view->GetNode()->LocalPosition() : Vec3{};
}

int BlockWrapper::GetBlockCountByType(EBlockType type) const {
  return static_cast<int>(std::ranges::count(Data->GetCurrentBlockTypes(), type));
}

int BlockWrapper::GetGalaxyPowerIndex() const {
  for (const BlockDataPtr& block : Data->Data) {
    if (block && block->Type == EBlockType::GalaxyPower) return block->Index;
  }
  return -1;
}

std::map<int, std::vector<int>> BlockWrapper::GetLevelByIndexDictionary() const {
  std::map<int, std::vector<int>> cellsByLevel;
  // Every level from 0 to the maximum gets an entry, so a level without blocks gives an empty
  // list, not a missing key.
  for (int level = 0; level <= Match3Config::MaxBlockLevel; ++level) cellsByLevel[level] = {};
  for (const int cell : RandomUtil::GetIntList(0, StageData::BlockTotal)) {
    if (const BlockDataPtr block = DataAt(cell)) cellsByLevel[block->Level].push_back(cell);
  }
  return cellsByLevel;
}

std::vector<int> BlockWrapper::GetAllBlockIndexesByLevel(int level, bool messy) const {
  return GetAllBlockIndexesBy(
      [&](int cell) { return DataAt(cell) && DataAt(cell)->Level == level; }, messy);
}

std::vector<int> BlockWrapper::GetAllBlockIndexesBy(const std::function<bool(int)>& condition,
                                                    bool messy) const {
  std::vector<int> cells =
      messy ? RandomUtil::GetIntList(0, StageData::BlockTotal) : IndexUtil::AllIndexes();
  // Drops the cells that fail the condition and keeps the order. `condition` must be set, as
  // calling an empty `std::function` throws.
  std::erase_if(cells, std::not_fn(condition));
  return cells;
}

void BlockWrapper::ForEach(
    const std::function<void(Ref<BlockObject>, BlockDataPtr)>& callback) const {
  // Tested here because the lambda below is never empty, so the other overload could not notice a
  // missing callback.
  if (!callback) return;
  ForEach([&](int, Ref<BlockObject> view, BlockDataPtr block) { callback(view, block); });
}

void BlockWrapper::ForEach(
    const std::function<void(int, Ref<BlockObject>, BlockDataPtr)>& callback) const {
  for (int cell = 0; callback && cell < StageData::BlockTotal; ++cell) {
    if (ViewAt(cell) && DataAt(cell)) callback(cell, ViewAt(cell), DataAt(cell));
  }
}

// Writes the empty-cell values everywhere first, since `ForEach` skips cells that lack a record or
// view. A block on cell 7 with galaxy power 3 adds the pair 7, 3; a power of 1 adds none, as
// readers fall back to 1.
void BlockWrapper::UpdateCurrentStatus() {
  BlockStatus& status = _currentStatus;
  status.BlockIds.assign(StageData::BlockTotal, -1);
  status.Types.assign(StageData::BlockTotal, ToInt(EBlockType::NotDefined));
  status.Levels.assign(StageData::BlockTotal, 0);
  status.GalaxyPowers.clear();
  status.GaugeData.clear();
  ForEach([&](int cell, Ref<BlockObject> view, BlockDataPtr block) {
    status.BlockIds[cell] = view->Id;
    status.Types[cell] = ToInt(block->Type);
    status.Levels[cell] = static_cast<uint8_t>(block->Level);
    if (block->GalaxyPower > 1) AppendPair(status.GalaxyPowers, cell, block->GalaxyPower);
    if (EBlockSkillTypeExtension::IsGaugeBlock(block->SkillType)) {
      AppendPair(status.GaugeData, cell, block->GaugeInfo);
    }
  });
}

// Returns a reference to the one stored snapshot, so the next update also changes what an earlier
// caller still refers to.
const BlockStatus& BlockWrapper::GetCurrentBlockStatus(bool update) {
  if (update) UpdateCurrentStatus();
  return _currentStatus;
}

std::vector<EBlockType> BlockWrapper::GetCurrentBlockTypes(bool update) {
  return ProjectExtensionMethod::ToBlockTypeArray(GetCurrentBlockStatus(update).Types);
}

bool BlockWrapper::UpdateBlockStatus(const BlockStatus& status) {
  bool changed = false;
  // `|=` rather than `||`, which would skip the remaining cells after the first change.
  for (int cell = 0; cell < std::ssize(status.Types); ++cell)
    changed |= UpdateBlockAt(cell, status);
  return changed;
}

// Expects a status that passed `IsValid`, since types and levels are indexed unchecked. For the
// same type, level 1 here and 2 received, and power 3 here with no pair received, the level
// becomes 2, the power 1, and the result is true.
bool BlockWrapper::UpdateBlockAt(int index, const BlockStatus& status) {
  const BlockDataPtr block = DataAt(index);
  const auto type = static_cast<EBlockType>(status.Types[index]);
  // Where the peer had no block at that moment, ours keeps its type rather than take none.
  if (!block || type == EBlockType::NotDefined) return false;

  // Noted before `ChangeBlock`, which overwrites the type that the later steps would compare.
  const bool retyped = block->Type != type;
  if (retyped) ChangeBlock(index, type);
  // A new type also means another skill's damage, and a view that was redrawn as a plain block.
  const bool relevelled = retyped || block->Level != status.Levels[index];
  if (relevelled) SetLevelAt(index, status.Levels[index], block->Level);

  const bool repowered = block->GalaxyPower != status.GalaxyPowerAt(index);
  if (repowered) SetGalaxyPowerValue(index, status.GalaxyPowerAt(index));

  // The skill is read after any retyping. A retyped block is written even if the gauge already
  // matches, because its view was redrawn.
  const bool regauged = EBlockSkillTypeExtension::IsGaugeBlock(block->SkillType) &&
                        (retyped || block->GaugeInfo != status.GaugeAt(index));
  if (regauged) SetGaugeData(index, status.GaugeAt(index));

  // A tower made or unmade here must start or stop shooting as the peer's does.
  if (relevelled) Match3::TowerControllers[GroupId]->SyncShooting(ViewAt(index), block);
  return relevelled || repowered || regauged;
}

}  // namespace Lumaris
