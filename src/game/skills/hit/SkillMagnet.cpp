/*
 * Pushes an enemy back after a hit, both for this client's own roll and for a push that the other
 * client has already reported. The reported push is settled first and does not depend on the roll
 * here. A push won here is applied and then sent on.
 */
#include "game/skills/hit/SkillMagnet.h"

#include <algorithm>

#include "base/Numbers.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"
#include "game/realtime/RelayWrapper.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {
namespace {

/// It has not yet come level with the bottom row of blocks.
bool HasJustEntered(const EnemyObject& enemy) {
  // Heights grow upwards, so a smaller y on the first line means that the enemy is still below the
  // blocks.
  const float bottomBlockPosY = IndexUtil::ToPosition(StageData::BlockTotal - 1).y;
  return enemy.LineIndex() == 0 && enemy.LocalPosition().y < bottomBlockPosY;
}

}  // namespace

void SkillMagnet::ParseSkillInfoData(const Json& info, const Json& delta) {
  _ratios = info.GetIntList("ratio", "10,20,30,40,50,60,70", ',');
  _knockBackLengths = ReadIntList(info, delta, "length", "50");
}

void SkillMagnet::PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) {
  const BlockData& tower = *bullet.SrcBlockData;
  if (target->Destroyed || !hit) return;
  const int length = GetSkillDataByLevel(_knockBackLengths, tower.Level);
  const Ref<Match3EnemyController> enemies = Match3::Enemies[target->GroupId];
  // The other's word of its own roll of this strike, if it came first.
  if (const auto said = target->MagnetPushes.OnStrike({length, std::max(tower.GalaxyPower, 1)}))
    enemies->MoveBack(target, said->Length, said->Count);
  if (!RollPercent(GetSkillDataByLevel(_ratios, tower.Level)) || HasJustEntered(*target)) return;
  // At length 50 and galaxy power 2 this is one push of 100; the relay gets the two factors apart.
  enemies->MoveBack(target, SaturatingMultiply(length, tower.GalaxyPower), 1);
  RelayWrapper::MoveBackByMagnet(*target, length, tower.GalaxyPower);
}

}  // namespace Lumaris
