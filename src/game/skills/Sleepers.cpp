/*
 * Turns the sleeping enemies of a group into text, and such text back into a list of enemies;
 * reading it puts no one to sleep.
 */
#include "game/skills/Sleepers.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/match/Match3.h"

namespace Lumaris {

bool Sleepers::IsAsleep(const Ref<EnemyObject>& enemy) {
  return enemy && enemy->IsMoveLockedBy(EMoveLockBy::SkillClock);
}

std::string Sleepers::ToRejoinData(int groupId) {
  std::string text;
  for (const Ref<EnemyObject>& enemy : Match3::Enemies[groupId]->GetAttackableEnemies()) {
    // Two sleepers with shared ids 4 and 9 give "4,9,"; the reader skips the empty piece after the
    // last comma.
    if (IsAsleep(enemy)) text += fmt::format("{0},", enemy->SharedId);
  }
  return text;
}

EnemyList Sleepers::FromRejoinData(int groupId, const std::string& text) {
  EnemyList enemies;
  for (const std::string& piece : SplitNonEmpty(text, ',')) {
    if (const auto enemy = Match3::Enemies[groupId]->GetEnemyById(ToInt(piece)))
      enemies.push_back(enemy);
  }
  return enemies;
}

}  // namespace Lumaris
