/*
 * Keeps the length of each tower's merge chain under its block id and turns it into damage. A
 * raise stores a new count, shots and the info text read it through GetChainDamage, and a tower
 * that is gone loses its entry. The rejoin text carries the counts over a reconnect.
 */
#include "game/skills/damage/SkillInfinity.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillInfinity::ParseSkillInfoData(const Json& info, const Json&) {
  _damageIncrements = info.GetIntList("damage_increment", "88", ',');
}

void SkillInfinity::OnBlockLevelUpgraded(Ref<BlockObject>, BlockDataPtr data,
                                         const std::vector<int>& removedBlockIndexes,
                                         ELevelChangeBy) {
  // A raise without a match carries on the tower's own chain.
  int inherited = removedBlockIndexes.empty() ? GetMatchCount(data->BlockId) : 0;
  for (const int cell : removedBlockIndexes) {
    const int blockId = Match3::Blocks[GroupId]->GetBlockIdByIndex(cell);
    if (blockId < 0) Log::Error("SkillInfinity::BlockId < 0 - index : {0}", cell);
    // The longest chain is inherited, not the sum: counts of 3, 1 and 0 give the raised tower 4.
    // Ids are looked up by cell, so this has to run while the removed blocks can still be found
    // there.
    inherited = std::max(inherited, GetMatchCount(blockId));
  }
  AddActiveData(data->BlockId, SaturatingAdd(inherited, 1));
}

void SkillInfinity::OnBlockLevelDowngraded(Ref<BlockObject>, BlockDataPtr data) {
  // A tower that merely drops a level keeps its chain.
  if (IsGone(*data)) RemoveActiveData(data->BlockId);
}

int SkillInfinity::GetChainDamage(const BlockData& tower, int blockId) const {
  const int increment = GetSkillDataByLevel(_damageIncrements, tower.Level);
  // The first link adds nothing. At 88 per link, a count of 1 gives the base, 3 gives base + 176,
  // and a missing count gives base - 88.
  return SaturatingAdd(tower.AttackDamage,
                       SaturatingMultiply(increment, GetMatchCount(blockId) - 1));
}

int SkillInfinity::GetDamage(Ref<EnemyObject>, const BulletData& bullet) {
  // A tower without a count deals less than its base, and must not heal by that.
  return std::max(GetChainDamage(*bullet.SrcBlockData, bullet.ShootingBlockId), 0);
}

std::string SkillInfinity::GetTowerInfo(const BlockData& block) const {
  const auto powered = [&](int value) {
    return std::to_string(SaturatingMultiply(value, block.GalaxyPower));
  };
  return FillTowerInfo(block, "",
                       {{0, powered(GetChainDamage(block, block.BlockId))},
                        {1, powered(GetSkillDataByLevel(_damageIncrements, block.Level))}});
}

std::string SkillInfinity::GetRejoinData() const {
  std::string text;
  // Blocks 12 and 15 with counts 3 and 1 read "12-3,15-1,".
  ForEachActiveData([&](int blockId, int count) { text += fmt::format("{}-{},", blockId, count); });
  return text;
}

void SkillInfinity::UpdateByRejoinData(const std::string& text) {
  // The closing comma leaves an empty piece, which is dropped here.
  for (const std::string& piece : SplitNonEmpty(text, ',')) {
    const std::vector<std::string> parts = Split(piece, '-');
    // A peer's text is checked: a chain is at least 1 long, and only a tower on the board has one.
    if (parts.size() != 2 || !ParseInt(parts[0]) || ToInt(parts[1]) <= 0) continue;
    // The board's blocks must be restored before this runs, or every count would be skipped.
    if (!Match3::Blocks[GroupId]->GetBlockDataById(ToInt(parts[0]))) continue;
    AddActiveData(ToInt(parts[0]), ToInt(parts[1]));
  }
}

}  // namespace Lumaris
