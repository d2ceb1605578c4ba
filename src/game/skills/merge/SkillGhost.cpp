/*
 * Turns a merge into a run of ghosts on the board across from the tower's. The side with authority
 * works out the hit points and the shared id, spawns the ghost for itself and relays the same
 * values, so both clients hold the same enemy. Versus and co-op differ in enemy type and in the
 * list of hit point percentages.
 */
#include "game/skills/merge/SkillGhost.h"

#include <algorithm>

#include "base/Numbers.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockData.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/skills/EBlockSkillType.h"
#include "game/skills/SkillUtil.h"
#include "protocol/MatchRules.h"

namespace Lumaris {

static_assert(MatchRules::GhostTowerId == static_cast<int>(EBlockSkillType::Ghost),
              "the backend bounds the soonest versus win by who owns this tower");

void SkillGhost::ParseSkillInfoData(const Json& info, const Json&) {
  _hpPercentPvp = info.GetIntList("hp_percent_pvp", "80,100,120,140,160,180,200", ',');
  _hpPercentCoOp = info.GetIntList("hp_percent_co_op", "5", ',');
  CoOpPointMultiply = info.GetFloat("coop_point_multiply", 2);
}

Task<> SkillGhost::OnMerged(Merge merge) {
  // Merges are played on both clients, so without this check the ghosts would be spawned twice.
  if (!RelayHelper::HasAuthority()) co_return;
  // The count comes from the merge as it was; the gap after each ghost spreads them out, and a
  // true result from it drops the rest.
  for (int left = MergeCount(merge.Tower, merge.RemovedIndexes); left > 0; --left) {
    SpawnGhost(merge.Tower.Level);
    if (co_await RelayHelper::DecidersGap(GroupId, MatchRules::GhostGapMs)) co_return;
  }
}

void SkillGhost::SpawnGhost(int level) const {
  const bool isVersus = Match3Config::IsPvpMode();
  const auto waves = WaveSystem::Instance();
  const int percent = GetSkillDataByLevel(isVersus ? _hpPercentPvp : _hpPercentCoOp, level);
  // Multiplied in 64 bits: 20000000 hit points at 200 percent pass through 4000000000, which an
  // int cannot hold, before the division brings them to 40000000.
  const EnemyData ghost(isVersus ? EEnemyType::GhostPvp : EEnemyType::GhostCoOp,
                        SaturateToInt(int64_t{waves->GetLastEnemyHp()} * percent / 100));

  const int targetGroup = GetCrossTargetGroupId(GroupId);
  // Keeps a negative current wave from reaching the spawn; it becomes wave 0.
  const int wave = std::max(waves->CurrentWave(), 0);
  // Made once and used for both the local spawn and the relayed one; two separate ids would break
  // the link between the copies.
  const int sharedId =
      SharedObjectCreator::GenerateSharedId(targetGroup, ESharedObjectGroup::Enemy);
  Match3::Enemies[targetGroup]->SpawnEnemy(wave, ghost, sharedId);
  RelayWrapper::SpawnEnemyOneGroupOnly(targetGroup, wave, ghost, sharedId);
}

std::string SkillGhost::GetTowerInfo(const BlockData& block) const {
  const bool helps = Match3Config::IsCoOpMode() || Match3Config::IsSoloEvent();
  // An opponent is sent the ghosts of the level that the next merge reaches.
  const TowerInfoValue health =
      helps ? GetTowerInfoValue(2, block.Level) : GetTowerInfoValue(1, block.Level + 1);
  return FillTowerInfo(block, GetTowerInfoModeSuffix(),
                       {GetTowerInfoValue(0, block.Level, block.GalaxyPower), health});
}

}  // namespace Lumaris
