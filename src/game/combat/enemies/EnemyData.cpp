/*
 * Turns the random boss type into a real one, drawn from the list in its skill info; other types
 * pass through unchanged.
 */
#include "game/combat/enemies/EnemyData.h"

#include "base/Json.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/combat/bosses/EnemySkillBase.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/match/SyncRandom.h"

namespace Lumaris::EnemyDataExtensions {

std::string GetTemplatePath(EEnemyType) { return AssetsKey::Match3EnemyObject; }

EEnemyType GetRandomBossType(EEnemyType type) {
  std::vector<EEnemyType> bosses;
  // A list of "1001,1004" gives BossMeteo and BossMortar; pieces that don't parse are dropped.
  for (const std::string& piece : Split(Json::Parse(GetSkillInfo(type)).GetText("random"), ',')) {
    if (const auto number = ParseInt(piece)) bosses.push_back(static_cast<EEnemyType>(*number));
  }
  // An empty list makes no draw, so the synced stream doesn't advance.
  return bosses.empty() ? EEnemyType::BossMeteo : SyncRandom::GetRandomBoss(bosses);
}

EEnemyType ResolveRandomBoss(EEnemyType type) {
  return type == EEnemyType::BossRandom1 ? GetRandomBossType(type) : type;
}

}  // namespace Lumaris::EnemyDataExtensions
