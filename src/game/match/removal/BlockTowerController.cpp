/*
 * Raises and lowers the level of blocks and keeps their shooting in step with it. A match or a
 * plain level change is packed into an `UpgradeData`, and `Upgrade` applies bonus tiles, gauge,
 * level and galaxy power in that order before the block is registered to shoot. Skills that watch
 * levels are told of upgrades, downgrades and removals. The matched blocks and their tiles must
 * still be on the board when a match is applied.
 */
#include "game/match/removal/BlockTowerController.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletController.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BoardWrapper.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris {
namespace {

/// `AttackDamageUpX2` adds 2 to the galaxy power, and the tiles after it one more each.
constexpr int FirstTileBonus = 2;

IBlockLevelChangeDetectable* FindLevelWatcher(int groupId, EBlockSkillType skill) {
  if (!EBlockSkillTypeExtension::IsLevelChangeDetectable(skill)) return nullptr;
  return Match3::Skills[groupId]->GetCapability<IBlockLevelChangeDetectable>(skill);
}

}  // namespace

// Names no removed cells, so the block keeps its own galaxy power.
void BlockTowerController::UpgradeAt(int index, ELevelChangeBy changeBy, int levelDelta) {
  Upgrade(
      {.Index = index, .NextLevel = GetNextLevel(index, levelDelta), .LevelChangeBy = changeBy});
}

void BlockTowerController::UpgradeByBlockRemoval(const BlockRemovalData& data) {
  Upgrade({
      .Index = data.SrcIndex,
      .NextLevel = GetNextLevel(data.Indexes),
      .LevelChangeBy = ELevelChangeBy::RemoveBlock,
      .BonusBoardTypes = GetBonusBoardTypes(data.Indexes),
      .RemovedIndexes = data.Indexes,
  });
}

void BlockTowerController::Upgrade(UpgradeData data) {
  const auto blocks = Match3::Blocks[GroupId];
  const BlockDataPtr block = blocks->DataAt(data.Index);
  // A block that is going would be registered to shoot after it had been struck off.
  if (!block || !IsNormalBlock(block->Type) || block->Status == EBlockStatus::REMOVING) return;

  // First, because a tile may replace `NextLevel`, and because its bonus goes onto the block's
  // galaxy power, which the sum below then takes in if the block is among the removed cells.
  SetBonusBoardTypeData(data);
  if (EBlockSkillTypeExtension::IsGaugeBlock(block->SkillType)) {
    blocks->MergeGauge(data.Index, data.RemovedIndexes);
  }
  const int galaxyPower = GetGalaxyPowerValue(data);
  // The last argument comes from `NextLevel`, not from the block. In a match of levels 0, 0 and 1
  // it is 1, even if the block on `data.Index` was at 0.
  blocks->SetLevelAt(data.Index, data.NextLevel, data.NextLevel - 1);
  blocks->SetGalaxyPowerValue(data.Index, galaxyPower);
  OnOffenceBlockCreated(blocks->ViewAt(data.Index), block, data.RemovedIndexes, data.LevelChangeBy);
}

// Counts for matches only. `AttackDamageUpX2` gives 2 + 0 = 2 and the next value of the enum 2 + 1
// = 3, so a match over both adds 5. This relies on the order of the damage tiles in `EBoardType`.
void BlockTowerController::SetBonusBoardTypeData(UpgradeData& data) {
  if (data.LevelChangeBy != ELevelChangeBy::RemoveBlock) return;
  for (const EBoardType tile : data.BonusBoardTypes) {
    if (tile == EBoardType::UpgradeToMaxLevel) {
      data.NextLevel = Match3Config::MaxBlockLevel;
    } else {
      AddAttackDamageUp(data.Index,
                        FirstTileBonus + ToInt(tile) - ToInt(EBoardType::AttackDamageUpX2));
    }
  }
}

// Adds up the powers of the matched blocks, where 1 counts as no power: 1, 3 and 2 give 5, while
// 1, 1 and 1 give 1. Blocks still on their way to a cell count too, and the sum saturates instead
// of overflowing.
int BlockTowerController::GetGalaxyPowerValue(const UpgradeData& data) const {
  const auto blocks = Match3::Blocks[GroupId];
  if (data.RemovedIndexes.empty()) return blocks->DataAt(data.Index)->GalaxyPower;
  int sum = 0;
  for (const int cell : data.RemovedIndexes) {
    const BlockDataPtr block = blocks->GetBlockDataAtOrMovingTo(cell);
    if (block && block->GalaxyPower > 1) sum = SaturatingAdd(sum, block->GalaxyPower);
  }
  return std::max(sum, 1);
}

void BlockTowerController::Downgrade(int index) {
  const auto blocks = Match3::Blocks[GroupId];
  const BlockDataPtr block = blocks->DataAt(index);
  if (!block || !block->IsTower() || !IsNormalBlock(block->Type)) return;

  blocks->SetLevelAt(index, block->Level - 1, block->Level);
  // `IsTower` is asked again after the level has dropped. A block that is no longer a tower loses
  // its gauge here and its shooting below; one that still is keeps both.
  if (!block->IsTower() && block->GaugeInfo != 0) blocks->SetGaugeData(index, 0);
  const Ref<BlockObject> view = blocks->ViewAt(index);
  if (auto* watcher = FindLevelWatcher(GroupId, block->SkillType)) {
    watcher->OnBlockLevelDowngraded(view, block);
  }
  if (!block->IsTower()) Match3::Bullets[GroupId]->UnRegisterBlock(view);
}

void BlockTowerController::AddAttackDamageUp(int index, int value) {
  Match3::Blocks[GroupId]->AddBonusAttackDamage(index, value);
}

// Stays within 0 and `MaxBlockLevel`: level 1 with a delta of -3 gives 0.
int BlockTowerController::GetNextLevel(int index, int levelDelta) const {
  const BlockDataPtr block = Match3::Blocks[GroupId]->GetBlockDataAtOrMovingTo(index);
  if (block) return Clamp(SaturatingAdd(block->Level, levelDelta), 0, Match3Config::MaxBlockLevel);
  Log::Error("GetNextLevel() - data is null {}", index);
  return 1;
}

// One above the highest matched level: 0, 1 and 0 give 2, and blocks already at the maximum stay
// there. Cells without a block are passed over.
int BlockTowerController::GetNextLevel(const std::vector<int>& removedIndexes) const {
  int highest = 0;
  for (const int cell : removedIndexes) {
    const BlockDataPtr block = Match3::Blocks[GroupId]->GetBlockDataAtOrMovingTo(cell);
    if (block) highest = std::max(highest, block->Level);
  }
  return std::min(highest + 1, Match3Config::MaxBlockLevel);
}

// Equal tiles are kept as separate entries, so each of them pays its bonus.
std::vector<EBoardType> BlockTowerController::GetBonusBoardTypes(
    const std::vector<int>& indexes) const {
  std::vector<EBoardType> bonuses;
  for (const int cell : indexes) {
    const EBoardType tile = Match3::Boards[GroupId]->GetTypeAt(cell);
    if (EBoardTypeUtil::IsBonusBoardType(tile)) bonuses.push_back(tile);
  }
  return bonuses;
}

// Expects the new level to be set already, as it decides which merge effect is shown. Outside of
// play nothing is shown, registered or reported.
void BlockTowerController::OnOffenceBlockCreated(Ref<BlockObject> target, BlockDataPtr data,
                                                 const std::vector<int>& removedBlockIndexes,
                                                 ELevelChangeBy levelChangeBy) {
  if (!GameManager::Instance()->IsPlaying()) return;
  Match3::Effects[GroupId]->DisplayBlockMerge(target->GetNode()->Position(),
                                              data->Level == Match3Config::MaxBlockLevel);
  Match3::Bullets[GroupId]->RegisterBlock(target, data);
  if (data->SkillType == EBlockSkillType::None) {
    Log::Error("OnOffenceBlockCreated::SkillType is None::index : {}", data->Index);
    return;
  }
  if (auto* watcher = FindLevelWatcher(GroupId, data->SkillType)) {
    watcher->OnBlockLevelUpgraded(target, data, removedBlockIndexes, levelChangeBy);
  }
}

// The skill hears of a removal as a downgrade, though the level in `data` has not been lowered.
void BlockTowerController::OnOffenceBlockRemoved(Ref<BlockObject> target, BlockDataPtr data) {
  Match3::Bullets[GroupId]->UnRegisterBlock(target);
  if (auto* watcher = FindLevelWatcher(GroupId, data->SkillType)) {
    watcher->OnBlockLevelDowngraded(target, data);
  }
}

// Brings the registration in line with the block as it stands, without the merge effect or a word
// to the skill.
void BlockTowerController::SyncShooting(Ref<BlockObject> target, BlockDataPtr data) {
  if (data->IsTower() && data->SkillType != EBlockSkillType::None) {
    Match3::Bullets[GroupId]->RegisterBlock(target, data);
  } else {
    Match3::Bullets[GroupId]->UnRegisterBlock(target);
  }
}

}  // namespace Lumaris
