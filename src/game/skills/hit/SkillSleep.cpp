#include "game/skills/hit/SkillSleep.h"

#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/skills/SkillUtil.h"
#include "game/skills/Sleepers.h"

namespace Lumaris {

void SkillSleep::ParseSkillInfoData(const Json& info, const Json& delta) {
  _ratios = ReadIntList(info, delta, "ratio", "5,10,15,20,25,30,35");
}

void SkillSleep::PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool) {
  if (target->Destroyed || Sleepers::IsAsleep(target) || !RelayHelper::HasAuthority()) return;
  if (RollPercent(GetSkillDataByLevel(_ratios, bullet.SrcBlockData->Level))) Sleep(target, true);
}

void SkillSleep::OnSendSleepData(int enemyId) {
  if (const auto enemy = Match3::Enemies[GroupId]->GetEnemyById(enemyId)) Sleep(enemy, false);
}

Task<> SkillSleep::Sleep(Ref<EnemyObject> enemy, bool isRolled) {
  if (enemy->Destroyed || Sleepers::IsAsleep(enemy)) co_return;
  const Lease<EnemyObject> target = enemy;
  enemy->MoveLock(false, EMoveLockBy::SkillClock);
  const auto effect = co_await ShowOnEnemy(EEffectType::SkillClockSleep, enemy);
  if (!IsAlive(target)) co_return;
  // A hit may have woken it while the effect was fetched.
  if (!effect || !Sleepers::IsAsleep(enemy)) co_return enemy->AwakeEnemyObject();
  // The role may have passed while the effect was fetched, and the new master rolls its own: this
  // side's roll is then untold, and the enemy walks on as on the new master's copy, where it stood
  // asleep here until a hit.
  if (isRolled && !RelayHelper::HasAuthority()) co_return enemy->AwakeEnemyObject();

  PlayBoardSfx(GroupId, "sfx_hit_type_lock");
  // Local play has no peer.
  if (isRolled && !GameConfig::LocalTest) RelayWrapper::SendSleepData(GroupId, enemy->Id);
}

std::string SkillSleep::GetRejoinData() const { return Sleepers::ToRejoinData(GroupId); }

void SkillSleep::UpdateByRejoinData(const std::string& text) {
  for (const Ref<EnemyObject>& enemy : Sleepers::FromRejoinData(GroupId, text)) Sleep(enemy, false);
}

}  // namespace Lumaris
