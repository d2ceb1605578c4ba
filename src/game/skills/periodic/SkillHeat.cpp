/*
 * Swings a tower between a cool phase and a heated one, using the single timer that PeriodicSkill
 * keeps for it. Membership in _heatedBlockIds tells which phase is running, and GetBuff reads it.
 * With a cool time of 7 and an active time of 5, the buff holds for the last 5 of every 12
 * seconds.
 */
#include "game/skills/periodic/SkillHeat.h"

#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/effects/Match3EffectController.h"

namespace Lumaris {

void SkillHeat::ParseSkillInfoData(const Json& info, const Json& delta) {
  _coolTimes = info.GetFloatList("cool_time", "7,6.5,6,5.5,5,4.5,4", ',');
  _attackSpeedBuffs = info.GetIntList("speed_buff", "300", ',');
  _activeTimes = ReadIntList(info, delta, "active_time", "5");
}

int SkillHeat::GetBuff(int blockId, int level) const {
  // Both checks are needed: removing a tower's timer does not take its id out of the heated set.
  const bool isHeated = HasActiveData(blockId) && _heatedBlockIds.contains(blockId);
  return isHeated ? GetSkillDataByLevel(_attackSpeedBuffs, level) : 0;
}

void SkillHeat::StartTimer(const BlockData& tower) {
  // A raised tower starts over in the cool phase, so the heated mark must go before the new timer
  // starts.
  _heatedBlockIds.erase(tower.BlockId);
  PeriodicSkill::StartTimer(tower);
}

void SkillHeat::Act(int blockId, int level) {
  // erase returns 1 if the tower was heated, so one call both tests the phase and ends it.
  if (_heatedBlockIds.erase(blockId) > 0) {
    return SetActiveData(blockId, {level, _advancedTime, GetSkillDataByLevel(_coolTimes, level)});
  }
  _heatedBlockIds.insert(blockId);
  const auto activeTime = static_cast<float>(GetSkillDataByLevel(_activeTimes, level));
  SetActiveData(blockId, {level, _advancedTime, activeTime});
  if (const auto view = Match3::Blocks[GroupId]->GetBlockObjectById(blockId)) {
    Match3::Effects[GroupId]->DisplaySkillHeatEffect(view);
  }
}

}  // namespace Lumaris
