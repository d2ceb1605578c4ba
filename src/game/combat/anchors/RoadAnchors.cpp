/*
 * Gives poison, fire wall, spider web and rock their behaviour on the road of their own board.
 * Poison strikes on entry, while the fire wall and the web work through a skill of the board,
 * which is told of entries and removals or keeps a list of webs. The rock locks enemies itself and
 * remembers them until it is removed. Web and rock start through their own Create, which a rejoin
 * uses as well.
 */
#include "game/combat/anchors/RoadAnchors.h"

#include <algorithm>
#include <utility>

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/Hashtable.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/anchors/SkillFireWall.h"
#include "game/skills/anchors/SkillSpiderWeb.h"
#include "game/ui/TrailEffect.h"

namespace Lumaris {

Task<bool> LineAnchorPoison::Fly(Vec3 src, Vec3 dst) {
  const bool landed = co_await DamagingAnchor::Fly(src, dst);
  if (landed) PlayLocalSound("sfx_hit_type_poisongas");
  co_return landed;
}

void LineAnchorPoison::OnCollisionIn(Ref<EnemyObject> enemy) {
  Strike(*enemy, _damage, _criticalRatio, EEnemyHitBy::SkillPoison);
}

Ref<SkillFireWall> LineAnchorFireWall::Skill() const {
  return Match3::Skills[GroupId]->GetController<SkillFireWall>(EBlockSkillType::FireWall);
}

void LineAnchorFireWall::OnCollisionIn(Ref<EnemyObject> enemy) {
  PlayLocalSound("sfx_hit_type_fire");
  const Ref<SkillFireWall> skill = Skill();
  // The burn goes on after the wall is gone.
  if (skill)
    InvokeFor(*skill, [&] { skill->OnEnemyEntered(SharedId, enemy, _damage, _criticalRatio); });
}

void LineAnchorFireWall::OnCollisionOut(Ref<EnemyObject> enemy) {
  // The shared id tells the skill which wall was left, as an enemy may stand in more than one.
  if (const auto skill = Skill()) skill->OnEnemyLeft(SharedId, enemy);
}

void LineAnchorFireWall::OnRemove() {
  if (const auto skill = Skill()) skill->OnFireWallRemoved(SharedId);
}

void LineAnchorSpiderWeb::Create(int srcBlockId, Vec2 src, Vec2 dst, int speedDecrement,
                                 float duration, bool byRejoinData) {
  _speedDecrement = speedDecrement;
  // The skill learns of the web before it has landed; OnRemove takes it out again.
  if (const auto skill = Skill()) skill->Add(this);
  Place(srcBlockId, {src, 0}, {dst, 0}, duration, byRejoinData);
}

Task<bool> LineAnchorSpiderWeb::Fly(Vec3 src, Vec3 dst) {
  // The web flies in the effect layer and joins the road only on landing. It is placed before the
  // wait for the trail, so it waits at `src`.
  OwnNode().SetParent(Match3::Effects[GroupId]->EffectLayerTransform);
  OwnNode().SetLocalPosition({Vec2(src), FlightDepth});
  const Lease<TrailEffect> trail = co_await Match3Pool::TrailEffect()->Get(EEffectType::SpiderWeb);
  if (trail) {
    trail->GetNode()->SetParent(GetNode());
    trail->GetNode()->SetLocalPosition({});
    // Cleared after the move to the anchor, or the jump from the trail's last place could show as
    // a streak.
    trail->ClearTrail();
    trail->Display();
  }
  // A flight that fails ends the match, whose pools then take the trail back.
  if (!co_await Move(src, {Vec2(dst), FlightDepth}, MovingSpeed)) co_return false;
  if (trail) Match3Pool::TrailEffect()->Push(trail.Lock());
  // `dst` was a local position in the effect layer and is now one in the road's, so the two layers
  // have to line up.
  PlaceOnRoadOf(GroupId, dst);
  co_return true;
}

void LineAnchorSpiderWeb::Clear() {
  TimedAnchor::Clear();
  _enemiesOnWeb.clear();
}

bool LineAnchorSpiderWeb::HasEnemy(int enemyId) const {
  return std::ranges::count(_enemiesOnWeb, enemyId) > 0;
}

void LineAnchorSpiderWeb::OnCollisionIn(Ref<EnemyObject> enemy) {
  if (!HasEnemy(enemy->Id)) _enemiesOnWeb.push_back(enemy->Id);
}

void LineAnchorSpiderWeb::OnCollisionOut(Ref<EnemyObject> enemy) {
  std::erase(_enemiesOnWeb, enemy->Id);
}

Ref<SkillSpiderWeb> LineAnchorSpiderWeb::Skill() const {
  return Match3::Skills[GroupId]->GetController<SkillSpiderWeb>(EBlockSkillType::SpiderWeb);
}

void LineAnchorSpiderWeb::OnRemove() {
  if (const auto skill = Skill()) skill->Remove(this);
}

int LineAnchorSpiderWeb::ToLifetimeMs(float seconds) const { return RoundToInt(seconds * 1000); }

std::string LineAnchorSpiderWeb::GetOwnRejoinData() const {
  return fmt::format("{}:{}{}", _speedDecrement, RemainingTimeText(), ToRejoinIds(_enemiesOnWeb));
}

void LineAnchorSpiderWeb::Restore(Vec3 position, const RejoinFields& fields) {
  // The collision check lists the enemies on the web again. One that the text names but that has
  // just left would never be reported as leaving.
  Create(SrcBlockId, {}, position, SlowPercentIn(fields[0]), SecondsIn(fields[1]), true);
}

void LineAnchorRock::OnAttach() {
  ObserverManager::Instance()->Register(this, EObserverKey::DefenceEnemyDestroyed);
}

void LineAnchorRock::OnDestroy() { ObserverManager::Instance()->Unregister(this); }

void LineAnchorRock::Create(int srcBlockId, Vec3 src, Vec3 dst, float duration, bool byRejoinData) {
  // A reused rock must not start with enemies from its last life, which OnRemove would then
  // unlock.
  _lockedEnemyObjects.clear();
  Place(srcBlockId, src, dst, duration, byRejoinData);
}

void LineAnchorRock::OnLaunch(Vec3 dst) {
  PlayState("create");
  RotateByLine(dst);
  // Turns the rock the other way on lines that are not horizontal: 90 becomes -90, while 0 stays.
  OwnNode().SetRotation(-OwnNode().Rotation());
}

Task<bool> LineAnchorRock::Fly(Vec3 src, Vec3 dst) {
  // Over every enemy, however far along.
  const float depth =
      GetZDepth() - static_cast<float>(LineUtil::DepthPerLine * LineUtil::LineCount());
  PlaceOnRoadOf(GroupId, {Vec2(src), depth});
  return Move(src, {Vec2(dst), depth}, MovingSpeed);
}

void LineAnchorRock::OnSettled(Vec3) {
  PlayState("idle");
  // Entries only: a locked enemy fails the check below from the next pass on, which a check that
  // reports leaving would take for an exit.
  RunCollisionCheck(ECollisionMethodType::NotifyInOnly, ECollisionCheckWay::CustomWay);
}

bool LineAnchorRock::CheckCollisionCustomWay(const EnemyObject& enemy) const {
  if (enemy.IsMoveLockedBy(EMoveLockBy::SkillRock)) return false;
  // Drawn anew for each enemy in each pass, so enemies stop at uneven distances, and one between
  // the two thresholds may be caught some frames later than another.
  const int reach = RandomUtil::GetInt(RockNotMovableThresholdMin, RockNotMovableThresholdMax);
  return LineUtil::GetGridDistance(enemy.Position(), OwnNode().Position()) <=
         static_cast<float>(reach);
}

void LineAnchorRock::LockEnemyObject(Ref<EnemyObject> enemy) {
  // The lock is one reason for all rocks: only the rock that set it may lift it.
  if (enemy->IsMoveLockedBy(EMoveLockBy::SkillRock)) return;
  // False takes away the freedom to move; true gives it back, as in OnRemove.
  enemy->MoveLock(false, EMoveLockBy::SkillRock);
  _lockedEnemyObjects.push_back(std::move(enemy));
}

void LineAnchorRock::OnReceive(EObserverKey key, Hashtable& param) {
  const int id = param.Get(key, -1);
  // An enemy's object is reused, so a destroyed one is dropped here; if kept, it could be unlocked
  // later as a different enemy.
  std::erase_if(_lockedEnemyObjects,
                [id](const Ref<EnemyObject>& enemy) { return !enemy || enemy->Id == id; });
}

void LineAnchorRock::OnRemove() {
  // The list is emptied before the loop, so an event that reaches OnReceive meanwhile cannot
  // change what is being walked, and a second call unlocks nothing.
  for (const Ref<EnemyObject>& enemy : std::exchange(_lockedEnemyObjects, {})) {
    if (enemy) enemy->MoveLock(true, EMoveLockBy::SkillRock);
  }
}

int LineAnchorRock::ToLifetimeMs(float seconds) const { return RoundToInt(seconds * 1000); }

std::string LineAnchorRock::GetOwnRejoinData() const {
  std::vector<int> ids;
  for (const Ref<EnemyObject>& enemy : _lockedEnemyObjects) ids.push_back(enemy->Id);
  return RemainingTimeText() + ToRejoinIds(ids);
}

void LineAnchorRock::Restore(Vec3 position, const RejoinFields& fields) {
  Create(SrcBlockId, {}, position, SecondsIn(fields[0]), true);
  // Has to follow Create, which empties the list. The ids start at field 1, behind the time, and
  // an enemy that another rock already holds is passed over.
  for (const Ref<EnemyObject>& enemy : FindEnemies(fields, 1)) LockEnemyObject(enemy);
}

}  // namespace Lumaris
