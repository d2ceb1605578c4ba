/*
 * Carries out what a tower does when it is made or raised. The base class starts OnMerged from its
 * level-up hook without awaiting it, so a skill that waits goes on by itself while the match runs.
 * Strengths come from lists filled by ParseSkillInfoData and are picked by the tower's level after
 * the merge. GalaxyPower scales the result in its own way: it multiplies the damage of the meteor
 * and the shotgun, repeats the predator's strike, and is handed on by a blessing.
 */
#include "game/skills/merge/MergeSkills.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {
namespace {

constexpr float MeteoDepth = -360;
// The strike waits this long after the effect starts, so a change here shifts the damage against
// the picture.
constexpr int MeteoFallMs = 200;
/// How far along an empty road the meteor comes down.
constexpr int IdleMeteoDistance = 50;
constexpr int PredatorGapMs = 200;
constexpr int PreloadedPredatorEffects = 2;

}  // namespace

void SkillMeteo::ParseSkillInfoData(const Json& info, const Json& delta) {
  _ranges = info.GetIntList("range", "100", ',');
  _damages = ReadIntList(info, delta, "damage", "1200,2000,2800,3600,4400,5200,6000");
  _bossPercentDamage = info.GetInt("boss_percent_damage", 10);
}

// The merge is taken by value because the caller passes a temporary: the coroutine's own copy must
// outlive the wait below.
Task<> SkillMeteo::OnMerged(Merge merge) {
  const Ref<EnemyObject> front = Match3::Enemies[GroupId]->GetAheadTarget();
  if (!front) {
    // With no enemy on the road the meteor is only shown, and nothing is struck.
    const Vec2 spot = LineUtil::GetAheadLocalPositionFrom(LineUtil::GetCornerAt(GroupId, 0),
                                                          IdleMeteoDistance, GroupId, GroupId);
    co_return DisplayMeteo(GroupId, IndexUtil::ToWorldPositionByGroup(spot, GroupId));
  }

  // The centre is fixed before the fall. Enemies are looked up around it afterwards, so the blow
  // lands where the meteor was shown, even if the front enemy has moved on or died.
  const Vec3 centre = front->Position();
  DisplayMeteo(front->GroupId, centre);
  // A true result means that the wait was broken off, and the strike is dropped.
  if (co_await PlayClock::DelayMs(GroupId, MeteoFallMs)) co_return;

  const BlockData& tower = merge.Tower;
  const int damage =
      SaturatingMultiply(GetSkillDataByLevel(_damages, tower.Level), tower.GalaxyPower);
  const int radius = GetSkillDataByLevel(_ranges, tower.Level);
  for (const Ref<EnemyObject>& enemy :
       Match3::Enemies[GroupId]->GetTargetsAroundByCircle(centre, radius)) {
    // The boss's share is added after the multiplication, so GalaxyPower does not raise it. At 10
    // percent, a boss with 50000 full hit points takes 5000 on top; a damage of 1200 with
    // GalaxyPower 2 then makes 2400 + 5000 = 7400.
    const int bonus =
        enemy->IsBoss(true) ? PercentOf(enemy->EnemyData.OriginHp, _bossPercentDamage) : 0;
    StrikeFromTower(GroupId, *enemy, SaturatingAdd(damage, bonus), EEnemyHitBy::SkillMeteo,
                    tower.BlockId);
  }
}

void SkillMeteo::DisplayMeteo(int groupId, Vec2 position) const {
  // The sound goes by the skill's own board, the effect by the board passed in.
  PlayBoardSfx(GroupId, "sfx_hit_type_meteor");
  Match3::Effects[groupId]->DisplayMeteoEffect({position, MeteoDepth});
}

void SkillGold::ParseSkillInfoData(const Json& info, const Json&) {
  _golds = info.GetIntList("gold", "10,20,30,40,50,60,70", ',');
}

Task<> SkillGold::OnMerged(Merge merge) {
  // A merge count of 3 at 20 coins pays 60.
  const int amount = SaturatingMultiply(MergeCount(merge.Tower, merge.RemovedIndexes),
                                        GetSkillDataByLevel(_golds, merge.Tower.Level));
  const Ref<Node> node = merge.View->GetNode();
  Match3::Effects[GroupId]->DisplayCoinParticleEffect(node->Position());
  Match3::Points[GroupId]->AddBonusCoin(EBonusPointBy::GoldBlock, node->LocalPosition(), amount);
  PlayBoardSfx(GroupId, "sfx_hit_type_coin");
  co_return;
}

Task<> SkillBless::OnMerged(Merge merge) {
  // Blessed neighbours come back through this method if they are Bless towers themselves; without
  // this stop, two of them side by side would raise each other again and again.
  if (merge.By == ELevelChangeBy::SkillBless) co_return;
  std::vector<int> targets = IndexUtil::GetCross4Indexes(merge.Tower.Index, false);
  // Cells used up by this merge are left out, and so are those with no block on them or on its way
  // to them.
  std::erase_if(targets, [&](int cell) {
    return std::ranges::count(merge.RemovedIndexes, cell) > 0 ||
           !Match3::Blocks[GroupId]->GetBlockDataAtOrMovingTo(cell);
  });

  // A cell that another rule is working on stays that rule's to free.
  const auto busy = Match3::BusyIndex[GroupId];
  // Busy neighbours are still raised; they are just not marked here. The list of marked cells is
  // kept apart so that the release at the end frees exactly those.
  std::vector<int> held = targets;
  std::erase_if(held, [&](int cell) { return busy->IsBusy(cell); });
  busy->SetAsBusy(held, EBusyBy::UpgradeTower);
  if (merge.View) Match3::Effects[GroupId]->DisplayBlessEffect(merge.View->GetNode()->Position());
  for (const int cell : targets) {
    Match3::TowerControllers[GroupId]->UpgradeAt(cell, ELevelChangeBy::SkillBless,
                                                 merge.Tower.GalaxyPower);
  }
  busy->SetAsNormal(held, false);
}

void SkillPredator::Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) {
  MergeSkill::Init(groupId, skillType, row);
  Match3Pool::ParticleEffect()->Preload(EEffectType::SkillPredator, PreloadedPredatorEffects);
  // Not awaited: Init returns while the warm-up is still waiting for its frame.
  WarmUp();
}

Task<> SkillPredator::WarmUp() {
  // The board's effect layer is made after its skills.
  co_await NextFrame();
  // Uses the local player's effect layer whichever board the skill belongs to.
  const auto effects = Match3::Effects[Match3Config::LocalUserGroupId];
  if (!effects) co_return;
  const auto effect = co_await ParticleEffect::PlayAsync(EEffectType::SkillPredator,
                                                         effects->EffectLayerTransform, true);
  if (effect) effect->GetNode()->SetPosition(IndexUtil::HidePos);
}

void SkillPredator::ParseSkillInfoData(const Json& info, const Json&) {
  _bossDamagePercent = info.GetInt("damage_percent", 10);
}

Task<> SkillPredator::OnMerged(Merge merge) {
  // A GalaxyPower of 3 gives three strikes, with a gap after each. Strike gathers the enemies
  // anew, so a later one can pick another target once the first has died.
  for (int i = 0; i < merge.Tower.GalaxyPower; ++i) {
    Strike(merge.Tower.BlockId);
    if (co_await PlayClock::DelayMs(GroupId, PredatorGapMs)) co_return;
  }
}

Task<> SkillPredator::Strike(int srcBlockId) {
  const EnemyList enemies = Match3::Enemies[GroupId]->GetAttackableEnemies();
  // An empty list must end here, since max_element would give the end iterator and the next line
  // dereferences it.
  if (enemies.empty()) co_return;
  // Among equals the first in the list is taken.
  const Ref<EnemyObject> enemy = *std::ranges::max_element(
      enemies, {}, [](const Ref<EnemyObject>& other) { return other->EnemyData.Hp; });

  // An ordinary enemy takes exactly the hit points it has left. A boss's share is of its full hit
  // points, so at 10 percent a boss of 30000 loses 3000 per strike however hurt it is.
  const bool isBoss = enemy->IsBoss(true);
  const int damage =
      isBoss ? PercentOf(enemy->EnemyData.OriginHp, _bossDamagePercent) : enemy->EnemyData.Hp;
  // Copied before the hit, because the effect is placed after a wait, when the enemy may have gone
  // or moved.
  const Vec2 position = enemy->Position();
  const Vec2 scale = enemy->RelativeScale;
  // A hit that is refused ends the strike without sound or effect.
  if (!enemy->Hit(EnemyHitData::CreateBySkill(GroupId, *enemy, damage, 0,
                                              EEnemyHitBy::SkillPredator, srcBlockId)))
    co_return;

  PlayBoardSfx(GroupId, "sfx_hit_type_prey");
  if (isBoss) {
    ParticleEffect::PlayOnEnemyAsync(EEffectType::SkillPredator, enemy, 0, true);
    co_return;
  }
  const auto effect = co_await ParticleEffect::PlayAsync(
      EEffectType::SkillPredator, Match3::Effects[enemy->GroupId]->EffectLayerTransform, true);
  if (!effect) co_return;
  effect->GetNode()->SetXY(position);
  effect->GetNode()->SetLocalZ(0);
  effect->SetParticleSystemLocalScale(scale);
}

void SkillShotgun::ParseSkillInfoData(const Json& info, const Json& delta) {
  _shotgunDamage = ReadIntList(info, delta, "damage", "40,65,90,115,140,165,190");
}

Task<> SkillShotgun::OnMerged(Merge merge) {
  const BlockData& tower = merge.Tower;
  // This damage goes to every bullet in full; it is not shared out among the targets.
  const int damage =
      SaturatingMultiply(GetSkillDataByLevel(_shotgunDamage, tower.Level), tower.GalaxyPower);
  Match3::Bullets[GroupId]->CreateBullets(tower.BlockId,
                                          Match3::Enemies[GroupId]->GetAttackableEnemies(), damage,
                                          EEnemyHitBy::SkillShotgun);
  AnimationEffect::Play(EEffectType::ShotgunCartridgeEffect, "ShotgunCartridgeEffect_idle",
                        merge.View->GetNode(), {}, {}, true, false);
  PlayBoardSfx(GroupId, "sfx_hit_type_shotgun");
  co_return;
}

}  // namespace Lumaris
