/*
 * Gathers the board's speed-buffing skills in Init, then adds up their answers for a cell on
 * request. Critical hits share one path: a block id becomes a cell, the cell an added chance, and
 * a single roll against base plus added chance decides whether extra damage is due.
 */
#include "game/skills/buffs/BuffController.h"

#include <array>

#include "base/Numbers.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillCapabilities.h"
#include "game/skills/buffs/BuffSkills.h"

namespace Lumaris {
namespace {

constexpr int DefaultCriticalRatio = 5;
constexpr std::array SpeedBuffSkills{EBlockSkillType::Wind, EBlockSkillType::Rampage,
                                     EBlockSkillType::Switch};

}  // namespace

void BuffController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  _criticalDamageRatio =
      StaticsExtensions::GetSystem(StaticSystem::InGameCriticalRatio, DefaultCriticalRatio);
  for (const EBlockSkillType type : SpeedBuffSkills) {
    // Null for a skill that the board lacks, which is then left out. The list grows by appending,
    // so Dispose has to empty it before another Init, or each buff would count twice.
    const auto* skill = Match3::Skills[groupId]->GetCapability<IAttackSpeedBuffable>(type);
    if (skill) _attackSpeedBuffables.push_back(skill);
  }
}

float BuffController::GetAttackSpeedBuffAt(int cell) const {
  if (_attackSpeedBuffables.empty()) return 1;
  float sum = 0;
  // Buffs of different skills stack: 40 from Wind and 10 from Rampage make 50.
  for (const IAttackSpeedBuffable* skill : _attackSpeedBuffables)
    sum += skill->GetAttackSpeedBuffAt(cell);
  return sum;
}

int BuffController::GetCriticalBuffAt(int cell) const {
  const auto skill =
      Match3::Skills[GroupId]->GetController<SkillCritical>(EBlockSkillType::Critical);
  return skill ? skill->GetCriticalRatioBuffAt(cell) : 0;
}

int BuffController::CheckCriticalDamageByBullet(int damage, int cell) const {
  return GetCriticalDamageByCriticalRatio(damage, GetCriticalBuffAt(cell));
}

int BuffController::CheckCriticalDamageBySkillByBlockId(int damage, int blockId) const {
  const int cell = Match3::Blocks[GroupId]->GetBlockIndexById(blockId);
  // Without a cell there is no extra damage, and no roll either.
  return cell < 0 ? 0 : CheckCriticalDamageByBullet(damage, cell);
}

int BuffController::GetCriticalDamageByCriticalRatio(int damage,
                                                     int additionalCriticalRatio) const {
  const int chance = SaturatingAdd(additionalCriticalRatio, _criticalDamageRatio);
  // The draw is 0 to 99. With a base of 5 and 3 added, 0 to 7 are critical, which is 8 in 100.
  return RandomUtil::GetInt(0, 100) < chance ? GetCriticalDamage(damage) : 0;
}

int BuffController::GetCriticalDamage(int damage) const {
  const int percent = Server::Instance()->Relay->GetPlayerInfoByGroup(GroupId).CriticalDamage;
  // A percent of 150 turns 200 damage into 300 on top of the 200.
  return RoundToInt(static_cast<float>(percent) * 0.01f * static_cast<float>(damage));
}

}  // namespace Lumaris
