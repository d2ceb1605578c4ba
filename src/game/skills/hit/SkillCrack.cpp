/*
 * Marks enemies with a crack whose percentage grows with the tower's level and galaxy power, and
 * hangs a looping picture on each marked enemy. The base class decides when a hit counts and calls
 * Apply and DisplayMark.
 */
#include "game/skills/hit/SkillCrack.h"

#include "game/combat/enemies/EnemyObject.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {
namespace {

/// Just in front of the enemy's picture.
constexpr Vec3 CrackOffset{0, 0, -0.0005f};
constexpr float BossCrackScale = 0.85f;

}  // namespace

void SkillCrack::ParseSkillInfoData(const Json& info, const Json& delta) {
  _crackPercents = ReadFloatList(info, delta, "additional_damage", "4,6,8,10,12,14,16");
}

float SkillCrack::GetPercent(const BlockData& tower) const {
  // At the default values a level 3 tower with galaxy power 2 leaves 8 * 2 = 16 percent.
  return GetSkillDataByLevel(_crackPercents, tower.Level) * static_cast<float>(tower.GalaxyPower);
}

void SkillCrack::Apply(Ref<EnemyObject> target, float percent) { target->SetCrack(percent); }

Task<> SkillCrack::DisplayMark(Ref<EnemyObject> enemy) {
  const Lease<EnemyObject> target = enemy;
  const Ref<AnimationEffect> effect = co_await Match3Pool::Effect()->Get(EEffectType::SkillCrack);
  if (!effect) co_return;
  // The enemy may die while the effect is fetched. The effect then goes back to the pool, as no
  // enemy would hold it.
  if (!IsAlive(target)) co_return Match3Pool::Effect()->Push(effect);

  enemy->AddSkillEffect(EEffectType::SkillCrack, effect.Get());
  const Ref<Node> node = effect->GetNode();
  // The offset, scale and rotation below are local, so they count from the enemy once it is the
  // parent.
  node->SetParent(enemy->GetNode());
  node->SetLocalPosition(CrackOffset);
  node->SetLocalScale(enemy->RelativeScale * (enemy->IsBoss(true) ? BossCrackScale : 1));
  node->SetLocalRotation(0);
  effect->Play("SkillCrackEffect_idle", {}, true);
}

}  // namespace Lumaris
