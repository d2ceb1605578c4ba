/*
 * Carries an enemy from its spawn through hits, heals and effects to its end and back to the pool.
 * Wherever `Hit` or `Heal` runs the number is shown, but only the side with authority changes the
 * hit points and relays the outcome; the `_Rpc` methods apply such an outcome through the same
 * `SetDamage` and `SetHeal`. `SetDestroy` ends a life once and tells everyone attached, while
 * `Clear` resets the object for its next use. The `Destroyed` flag guards nearly every entry in
 * between.
 */
#include "game/combat/enemies/EnemyObject.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "base/Numbers.h"
#include "engine/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "game/combat/bosses/EnemySkillBase.h"
#include "game/combat/enemies/EnemyHpEffect.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/ServerCheck.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/realtime/sync/SyncEvents.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/ui/SpriteAtlasFont.h"

namespace Lumaris {
namespace {

/// Adds one to a counter that the room need not have yet.
void RaiseRoomCounter(const char* key) {
  // Only the authority counts; otherwise each client that sees the death would add its own one.
  if (GameConfig::LocalTest || !RelayHelper::HasAuthority()) return;
  const int count = RelayHelper::GetRoomPropertyOr(key, 0, {.Min = 0});
  RelayHelper::SetRoomProperty(key, SaturatingAdd(count, 1), true);
}

/// A hacked tower's hits heal, but for those that its merge sets off.
bool IsHacked(const EnemyHitData& hit) {
  if (hit.HitBy == EEnemyHitBy::SkillMeteo || hit.HitBy == EEnemyHitBy::SkillShotgun) return false;
  const BlockDataPtr source = Match3::Blocks[hit.GroupId]->GetBlockDataById(hit.SrcBlockId);
  return source && source->HasHacked;
}

}  // namespace

EnemyObject::EnemyObject() = default;
EnemyObject::~EnemyObject() = default;

void EnemyObject::Init(int groupId, int waveId, const Lumaris::EnemyData& data, int sharedId) {
  RegisterSharedObject(ESharedObjectType::Enemy, groupId, sharedId);
  Id = sharedId;
  WaveId = waveId;
  EnemyData = data;
  Destroyed = false;
  _isInUse = true;
  // `Clear` doesn't touch the pushes, so without this a reused enemy would start with those of its
  // last life.
  MagnetPushes.Clear();
  WormholePushes.Clear();

  EnterLayer(groupId);
  // The position is local, so the enemy must have entered its layer first. The layer must be
  // initialized by now, as `front` needs at least one corner.
  OwnNode().SetLocalPosition(Match3::EnemyLayer[groupId]->Layer->MovingPositions.front());
  DrawEnemy();
  ShowHp();
  FadeInImages();

  EnemySkill = EnemyDataExtensions::CreateSkillController(data.Type);
  // A kind without a skill controller is complete at this point.
  if (!EnemySkill) return;
  EnemySkill->Initialize(groupId, this, EnemyDataExtensions::GetSkillInfo(data.Type));
  EnemySkill->Process();
}

void EnemyObject::SetDestroy(bool destroyedByHit) {
  // Swapping the flag at the start lets only the first call through. A listener or effect that
  // calls back in from below returns here, so a boss is counted once and `RemoveEnemy` runs once
  // per life.
  if (!std::exchange(_isInUse, false)) return;
  if (destroyedByHit && IsBoss()) {
    Match3::Effects[GroupId]->DisplayBossDestroyedEffect(Position(), EnemyData.Type);
    ServerCheck::ReportBossRemoved(GroupId);
    CountRemovedBoss();
  }
  // Comes before the listeners are told, so that they find the enemy already `Destroyed` and
  // further hits from them are refused.
  LeavePlay();

  OnDestroyed.Emit();
  // Listeners belong to one life; kept, they would also hear of the death of the next enemy that
  // uses this object.
  OnDestroyed.Clear();
  while (!_skillEffects.empty()) ClearSkillEffects(_skillEffects.begin()->first);
  Match3::TowerInfo->RemoveTarget(this);
  Match3::Enemies[GroupId]->RemoveEnemy(this, destroyedByHit);
}

// Takes the enemy out of play but leaves `_isInUse` set, so a later `SetDestroy` still runs in
// full.
void EnemyObject::PreUnite() { LeavePlay(); }

void EnemyObject::LeavePlay() {
  Destroyed = true;
  KillTweens(GetNode());
  SharedObjectSyncSystem::Instance()->RemoveTarget(this);
}

void EnemyObject::CountRemovedBoss() const {
  namespace Key = RelayHelper::CustomProperty;
  if (Match3Config::IsCoOpMode()) {
    RaiseRoomCounter(Key::RemovedBossCountCoop);
  } else if (RelayHelper::IsLowerActorNumberByGroupId(GroupId)) {
    RaiseRoomCounter(Key::RemovedBossCountPvpLowerActor);
  } else {
    RaiseRoomCounter(Key::RemovedBossCountPvpHigherActor);
  }
  // This count is kept on each client apart from the room's: in co-op it rises for either board,
  // otherwise for the local one alone.
  if (Match3Config::IsCoOpMode() || IsLocalBoard()) ++WaveSystem::Instance()->RemovedBossCount;
}

// Unlike `SetDestroy`, this emits nothing to `OnDestroyed` and leaves the enemy's controller
// uninformed.
void EnemyObject::Clear() {
  _isInUse = false;
  Destroyed = true;
  txtHp->Clear();
  txtHp->GetNode()->SetActive(true);
  numberPlate->SetActive(false);
  // Must run before `_skillEffects` is emptied below, since the bolts are reached through that
  // map. Effects of other types are dropped without being told.
  RemoveBoltEffects();
  EnemySkill.reset();
  OnDestroyed.Clear();
  _moveLockedBy.clear();
  _skillEffects.clear();
  _skillDisplayTime.clear();
}

void EnemyObject::OnBeforePushToPool() {
  Clear();
  SetActive(false);
}

// Returns whether the hit landed, false for a destroyed or shielded enemy. True doesn't mean that
// the hit points have changed here: without authority that is left to `Hit_Rpc`.
bool EnemyObject::Hit(const EnemyHitData& hit) {
  if (Destroyed) return false;
  if (Match3Config::IsPvpMode() && Match3::Enemies[GroupId]->HasEnemyInShield(Id)) {
    Match3::Skills[GroupId]->DisplayShieldEffect(Id);
    return false;
  }

  const bool isHacked = IsHacked(hit);
  const auto look = isHacked ? EEnemyHpEffectType::Green : EnemyHitByExtension::ToHpEffectType(hit);
  Match3::Effects[GroupId]->DisplayEnemyHpEffect(
      Position(), hit.SrcBlockId, hit.AttackDamage, look,
      ShownNumberRects(EnemyHpEffect::SolidSeconds + EnemyHpEffect::FadeSeconds));
  if (!RelayHelper::HasAuthority()) return true;

  // Decided before `SetDamage` changes the hit points: 30 left against a damage of 30 is a kill,
  // against 29 it leaves 1. A hacked tower's hit heals and so never kills.
  const bool destroyed = !isHacked && EnemyData.Hp <= hit.AttackDamage;
  SetDamage(hit, destroyed, isHacked);
  RelayWrapper::HitEnemy(hit.GroupId, Id, hit, destroyed, isHacked);
  return true;
}

// Takes `destroyed` as decided by the sender, even if the hit points held here would say
// otherwise.
void EnemyObject::Hit_Rpc(const EnemyHitData& hit, bool destroyed, bool isHacked) {
  if (!Destroyed) SetDamage(hit, destroyed, isHacked);
}

void EnemyObject::SetDamage(const EnemyHitData& hit, bool destroyed, bool isHacked) {
  EnemyData.Hp = isHacked ? SaturatingAdd(EnemyData.Hp, hit.AttackDamage)
                          : SaturatingSubtract(EnemyData.Hp, hit.AttackDamage);
  // Paid before the kill is handled, so a single blow that takes a boss from above half to its
  // death still earns the bonus.
  PayHalfHpBonus();
  // Any hit that gets here wakes the enemy, a healing one included.
  if (IsMoveLockedBy(EMoveLockBy::SkillClock)) AwakeEnemyObject();
  if (!destroyed) return DrawHp();

  // Must precede `SetDestroy`, so that the skill's hook meets an enemy that is still in play. Hits
  // by skills don't notify a killer.
  if (hit.HitBy == EEnemyHitBy::Block) NotifyKiller(hit);
  SetDestroy(true);
}

void EnemyObject::PayHalfHpBonus() {
  if (!IsBoss() || EnemyData.BossHalfBonusReceived) return;
  // Equal is not enough: a boss of 1001 has a threshold of 500, so 500 left pays nothing and 499
  // pays. The flag set next keeps a boss that is healed and falls again from paying twice.
  if (EnemyData.Hp >= EnemyData.BossBonusHpThreshold) return;
  EnemyData.BossHalfBonusReceived = true;
  const Ref<Match3PointController> points = Match3::Points[GroupId];
  points->AddBonusCoin(EBonusPointBy::BossEnemyHalfHp, BonusPopPosition(),
                       points->GetHalfPoint(*this));
}

void EnemyObject::NotifyKiller(const EnemyHitData& hit) {
  const auto skill = Match3::Skills[hit.GroupId]->GetController(hit.SrcBlockSkillType);
  if (!skill) {
    Log::Error("[TEST] SetDamage::controller == null - {0} - {1}", hit.GroupId,
               hit.SrcBlockSkillType);
    return;
  }
  InvokeFor(*skill, [&] { skill->OnDestroyEnemy(this, hit.SrcBlockId); });
}

void EnemyObject::Heal(const EnemyHealData& heal) {
  if (Destroyed) return;
  Match3::Effects[GroupId]->DisplayEnemyHpEffect(
      Position(), heal.SrcBlockId, heal.HealAmount, EnemyHealByExtension::ToHpEffectType(heal),
      ShownNumberRects(EnemyHpEffect::SolidSeconds + EnemyHpEffect::FadeSeconds));
  if (!RelayHelper::HasAuthority()) return;
  SetHeal(heal);
  RelayWrapper::HealEnemy(heal.GroupId, Id, heal);
}

void EnemyObject::Heal_Rpc(const EnemyHealData& heal) {
  if (!Destroyed) SetHeal(heal);
}

void EnemyObject::SetHeal(const EnemyHealData& heal) {
  // `OriginHp` is no ceiling here; a heal may go beyond it.
  EnemyData.Hp = SaturatingAdd(EnemyData.Hp, heal.HealAmount);
  DrawHp();
}

void EnemyObject::SetCrack(float percent) {
  const float share = percent * 0.01f;
  // A weaker crack doesn't replace a stronger one: after 30 percent (0.3), a call with 20 changes
  // nothing. A value of 0 is let through, which lifts the crack.
  if (share <= 0 || share >= EnemyData.CrackPercent) EnemyData.CrackPercent = share;
}

void EnemyObject::MoveLock(bool movable, EMoveLockBy by) {
  // Erasing first keeps at most one entry per cause, so a single unlock undoes repeated locks of
  // that cause. Locks by other causes stay.
  std::erase(_moveLockedBy, by);
  if (!movable && !Destroyed) _moveLockedBy.push_back(by);
}

bool EnemyObject::IsMoveLockedBy(EMoveLockBy by) const {
  return std::ranges::find(_moveLockedBy, by) != _moveLockedBy.end();
}

void EnemyObject::AwakeEnemyObject() {
  MoveLock(true, EMoveLockBy::SkillClock);
  ClearSkillEffects(EEffectType::SkillClockSleep);
}

void EnemyObject::AddSkillEffect(EEffectType type, IEnemyEffect* effect) {
  // The owner is stored beside the raw pointer so that `ClearSkillEffects` can check it before
  // calling the effect.
  _skillEffects[type].push_back({dynamic_cast<Owner*>(effect), effect});
  _skillDisplayTime[type] = Time::Now();
}

void EnemyObject::RemoveSkillEffect(EEffectType type, const IEnemyEffect* effect) {
  _skillDisplayTime.erase(type);
  const auto attached = _skillEffects.find(type);
  if (attached == _skillEffects.end()) return;
  // Every entry of the effect goes: one left behind would hear of this enemy's death later,
  // when the effect may already serve another.
  std::erase_if(attached->second, [effect](const auto& entry) { return entry.effect == effect; });
  if (attached->second.empty()) _skillEffects.erase(attached);
}

void EnemyObject::ClearSkillEffects(EEffectType type) {
  _skillDisplayTime.erase(type);
  // The entries leave the map before the effects are told, so an effect that calls
  // `RemoveSkillEffect` in reply can't disturb the loop. Living enemies come through here too, as
  // when one is woken, and their effects get the same `OnEnemyDestroyed` call.
  const auto attached = _skillEffects.extract(type);
  if (!attached) return;
  for (const auto& [owner, effect] : attached.mapped()) {
    if (owner) effect->OnEnemyDestroyed(this);
  }
}

bool EnemyObject::HasSkillEffectByType(EEffectType type) const {
  return _skillEffects.contains(type);
}

bool EnemyObject::HasBoltEffects() const {
  return HasSkillEffectByType(EEffectType::SkillElectricBolt) ||
         HasSkillEffectByType(EEffectType::SkillLightningBolt);
}

void EnemyObject::RemoveBoltEffects() {
  // A bolt stops when it hears that one of its ends is gone.
  ClearSkillEffects(EEffectType::SkillElectricBolt);
  ClearSkillEffects(EEffectType::SkillLightningBolt);
}

bool EnemyObject::SkillAttackable(EEffectType type) const {
  if (Destroyed) return false;
  if (!HasSkillEffectByType(type)) return true;
  const auto shownAt = _skillDisplayTime.find(type);
  if (shownAt == _skillDisplayTime.end()) return false;
  const float duration = ProjectExtensionMethod::Get(ParticleEffect::ParticleDuration, type);
  return Time::Now() - shownAt->second < duration * 0.5;
}

bool EnemyObject::IsBoss(bool includeMidBoss) const {
  return EnemyDataExtensions::IsBoss(EnemyData.Type) ||
         (includeMidBoss && EnemyData.Type == EEnemyType::Big);
}

Vec3 EnemyObject::Position() const { return OwnNode().Position(); }
Vec3 EnemyObject::LocalPosition() const { return OwnNode().LocalPosition(); }
int EnemyObject::LineIndex() const { return LineUtil::GetLineIndex(LocalPosition(), GroupId); }

Rect EnemyObject::GetRect(bool worldPosition) const {
  return ExtensionMethod::CreateRect(worldPosition ? Position() : LocalPosition(), Size);
}

bool EnemyObject::Overlaps(const Rect& worldRect) const {
  const Rect own = GetRect(true);
  // The sides of the shared area, negative where the two lie apart. Spans of 0 to 50 and 40 to 90
  // share 50 - 40 = 10; edges that merely touch give 0 and don't count.
  const Vec2 overlap = glm::min(own.Max(), worldRect.Max()) - glm::max(own.Min(), worldRect.Min());
  return overlap.x > 0 && overlap.y > 0;
}

void EnemyObject::SyncObjectData() {
  SyncEvents::SendSyncEnemyObjectDetail(SharedId, WaveId, EnemyData, LocalPosition());
}

}  // namespace Lumaris
