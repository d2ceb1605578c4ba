/*
 * Keeps the strongest percentage that hits have left on an enemy, applying a mark when it is new
 * or larger and dropping it in Update once the enemy is no longer alive.
 */
#include "game/skills/hit/MarkingSkill.h"

#include "game/combat/enemies/EnemyObject.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void MarkingSkill::PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) {
  if (target->Destroyed || !hit) return;
  const float percent = GetPercent(*bullet.SrcBlockData);
  const bool isNew = !_activated.contains(target->Id);
  // With a mark of 8 held, a hit of 6 or 8 changes nothing, and one of 12 replaces it.
  if (!isNew && percent <= GetMark(*target)) return;
  _activated[target->Id] = {percent, target};
  Apply(target, percent);
  if (isNew) DisplayMark(target);
}

void MarkingSkill::Update() {
  std::erase_if(_activated, [](const auto& entry) { return !IsAlive(entry.second.Target); });
}

float MarkingSkill::GetMark(const EnemyObject& enemy) const {
  const auto mark = _activated.find(enemy.Id);
  return mark == _activated.end() ? 0 : mark->second.Percent;
}

}  // namespace Lumaris
