/*
 * Flies a mine or trap to its place on the road and lets the first enemy that steps on it set it
 * off. Each Create stores its values and passes on to the shared Lay, which ends by starting the
 * collision check that leads to OnCollideWith. That handler acts and sends word by SharedId; the
 * copy that is told goes through UseUpAsTold instead, from Lay itself if the word came during the
 * flight. A restored anchor takes the same path without flying.
 */
#include "game/combat/anchors/StepAnchors.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/Time.h"
#include "engine/scene/Node.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/EnemyTrapAnimation.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/PlayClock.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/anchors/MergeAnchorSkills.h"

namespace Lumaris {
namespace {

/// Ends when the enemy's object is reused.
Task<> Hold(Ref<EnemyObject> enemy, float seconds) {
  // False takes away the leave to move and true gives it back; both calls must name SkillTrap, or
  // the enemy stays held.
  enemy->MoveLock(false, EMoveLockBy::SkillTrap);
  const int groupId = enemy->GroupId;
  enemy->TrapReleaseTime = PlayClock::Now(groupId) + seconds;
  EnemyTrapAnimation::Display(enemy, TruncateToInt(seconds * 1000));
  co_await PlayClock::DelayMs(groupId, RoundToInt(seconds * 1000));
  enemy->MoveLock(true, EMoveLockBy::SkillTrap);
}

}  // namespace

Task<> StepAnchor::Lay(int srcBlockId, Vec2 src, Vec2 dst, bool byRejoinData) {
  SrcBlockId = srcBlockId;
  PlayState("idle");
  if (!byRejoinData) {
    PlaceOnRoadOf(GroupId, {src, FlightDepth});
    if (!co_await Move({src, 0}, {dst, FlightDepth}, MovingSpeed)) co_return;
  }
  if (!Settle()) co_return;
  // The authority's copy may have been used up while this one flew.
  if (const auto stepping = Match3::Skills[GroupId]->TakeUsedUpBeforeLanding(SharedId)) {
    // Returning here starts no collision check, so a copy that is already used up cannot be set
    // off again.
    co_return UseUpAsTold(Match3::Enemies[GroupId]->GetEnemyById(*stepping));
  }
  RunCollisionCheck(ECollisionMethodType::OnlyOneFirstTarget,
                    ECollisionCheckWay::TargetRectContainsAnchorPos);
}

bool StepAnchor::ActsOnFirstTarget() const { return RelayHelper::HasAuthority(); }

void StepAnchor::TellUsedUp(const EnemyObject& stepping) const {
  RelayWrapper::AnchorUsedUp(GroupId, SharedId, stepping.Id);
}

void LineAnchorMine::Create(int srcBlockId, Vec2 src, Vec2 dst, int damage, int criticalRatio,
                            int range, bool byRejoinData) {
  // Set before Lay, since a restored mine has no flight to wait for before its collision check.
  _damage = damage;
  _criticalRatio = criticalRatio;
  _range = range;
  Lay(srcBlockId, src, dst, byRejoinData);
}

void LineAnchorMine::OnCollideWith(Ref<EnemyObject> enemy) {
  // The blast is centred on the enemy, not on the mine.
  for (const auto& target : Match3::Enemies[GroupId]->GetTargetsAround(enemy->Position(), _range)) {
    Strike(*target, _damage, _criticalRatio, EEnemyHitBy::SkillMine);
  }
  TellUsedUp(*enemy);
  Remove();
}

void LineAnchorMine::Remove() {
  Match3::Effects[GroupId]->DisplayMineDestroyEffect(OwnNode().Position());
  PlayLocalSound("sfx_hit_type_explosion");
  PlayRemoval();
}

std::string LineAnchorMine::GetOwnRejoinData() const {
  return fmt::format("{}:{}:{}", _damage, _criticalRatio, _range);
}

void LineAnchorMine::Restore(Vec3 position, const RejoinFields& fields) {
  // The range too is the thrower's own tower's at some level: a wider one struck the whole road.
  const Ref<SkillMine> skill = ThrowingSkill().As<SkillMine>();
  // With a greatest range of 150, a field of 200 gives 150 and one of -5 gives 0; without the
  // skill the range is 0.
  const int range = std::clamp(ToInt(fields[2]), 0, skill ? skill->GreatestRange() : 0);
  Create(SrcBlockId, {}, position, DamageIn(fields[0]), CriticalRatioIn(fields[1]), range, true);
}

void LineAnchorTrap::Create(int srcBlockId, Vec2 src, Vec2 dst, float stunDuration,
                            bool byRejoinData) {
  _stunDuration = stunDuration;
  Lay(srcBlockId, src, dst, byRejoinData);
}

void LineAnchorTrap::OnCollideWith(Ref<EnemyObject> enemy) {
  TellUsedUp(*enemy);
  Hold(enemy);
}

// The enemy may already be gone on this side; the trap is then used up without holding anyone.
void LineAnchorTrap::UseUpAsTold(Ref<EnemyObject> stepping) {
  if (stepping && !stepping->Destroyed) return Hold(stepping);
  Remove();
}

void LineAnchorTrap::Hold(Ref<EnemyObject> enemy) {
  PlayLocalSound("sfx_hit_type_trap");
  HoldEnemy(enemy, _stunDuration);
  Remove();
}

void LineAnchorTrap::HoldEnemy(Ref<EnemyObject> enemy, float seconds) {
  // Spawned on the enemy because the trap is removed right after. The qualified name is needed, as
  // the member Hold hides the free function.
  Spawn(*enemy, [&] { return Lumaris::Hold(enemy, seconds); });
}

void LineAnchorTrap::Remove() {
  PlayLocalSound("sfx_hit_type_explosion");
  PlayRemoval();
}

// The whole stun time, since it does not run down while the trap waits.
std::string LineAnchorTrap::GetOwnRejoinData() const { return NumberText(_stunDuration); }

void LineAnchorTrap::Restore(Vec3 position, const RejoinFields& fields) {
  Create(SrcBlockId, {}, position, SecondsIn(fields[0]), true);
}

}  // namespace Lumaris
