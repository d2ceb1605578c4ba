/*
 * Flies potions and shields from the thrower's board to the road they act on, and gives them their
 * effect there. The shared flight starts under the thrower's enemy layer and ends under the
 * target's; the collision callbacks then act according to PvP mode. The shield also keeps the ids
 * of the enemies inside it, which its callbacks, rejoin text and removal share.
 */
#include "game/combat/anchors/CrossingAnchors.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/tween/Tween.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/hit/SkillCrack.h"

namespace Lumaris {
namespace {

constexpr int ShieldRemovalMs = 170;
constexpr float ShieldFlightLift = 200;

}  // namespace

Task<bool> CrossingAnchor::Fly(Vec3 src, Vec3 dst) {
  PlaceOnRoadOf(SrcGroupId(), {Vec2(src), FlightDepth});
  // The ends lie in two boards' spaces, so each is converted with its own group before the
  // distance and the tween use them.
  const Vec2 from = IndexUtil::ToWorldPositionByGroup(src, SrcGroupId());
  const Vec2 to = IndexUtil::ToWorldPositionByGroup(dst, GroupId);
  const Tween flight =
      TweenMove(GetNode(), {to, GetArrivalDepth()}, GetFlightSeconds(from, to, MovingSpeed));
  if (!co_await AwaitFlight(flight)) co_return false;

  // The parent changes only on landing. `dst` is local to the target's road, so it is set again
  // here.
  PlaceOnRoadOf(GroupId, dst);
  if (SrcGroupId() == Match3Config::RemoteUserGroupId) SoundManager::PlaySfx(_landingSound);
  co_return true;
}

void LineAnchorPotion::OnCollisionIn(Ref<EnemyObject> enemy) {
  if (!Match3Config::IsPvpMode())
    return Strike(*enemy, _damage, _criticalRatio, EEnemyHitBy::SkillPotion);
  enemy->Heal(EnemyHealData::CreateBySkill(GroupId, _damage, EEnemyHealBy::SkillPotion,
                                           EBlockSkillType::Potion, -1));
}

void LineAnchorShield::OnLaunch(Vec3 dst) {
  PlayState("fly");
  RotateByLine(dst);
}

float LineAnchorShield::GetArrivalDepth() const {
  // Puts the shield in front of all the lines by the end of its flight. This depth holds for the
  // flight only, as landing places the anchor at `dst`.
  return GetZDepth() - ShieldFlightLift -
         static_cast<float>(LineUtil::DepthPerLine * LineUtil::LineCount());
}

void LineAnchorShield::OnSettled(Vec3) {
  PlayState("create");
  WatchArea();
}

void LineAnchorShield::Clear() {
  // A cleared shield holds no one, so a pooled one answers no `HasEnemy` from its last life.
  CrossingAnchor::Clear();
  _enemiesInShield.clear();
}

bool LineAnchorShield::HasEnemy(int enemyId) const {
  return std::ranges::count(_enemiesInShield, enemyId) > 0;
}

void LineAnchorShield::OnCollisionIn(Ref<EnemyObject> enemy) {
  // A restored shield already lists ids that the first collision pass may report as entering
  // again.
  if (!HasEnemy(enemy->Id)) _enemiesInShield.push_back(enemy->Id);
  if (Match3Config::IsPvpMode()) return Match3::Enemies[GroupId]->AddEnemyInShield(enemy->Id);
  enemy->SetCrack(static_cast<float>(_damage));
}

void LineAnchorShield::OnCollisionOut(Ref<EnemyObject> enemy) {
  std::erase(_enemiesInShield, enemy->Id);
  if (Match3Config::IsPvpMode()) return Match3::Enemies[GroupId]->RemoveEnemyInShield(enemy->Id);
  const auto crack =
      Match3::Skills[SrcGroupId()]->GetController<SkillCrack>(EBlockSkillType::Crack);
  // Outside the shield the crack falls back to what the thrower's own skill gives: 12 for 12, but
  // 0 for a negative value or a missing skill.
  enemy->SetCrack(crack ? std::max<float>(crack->GetCrackPercentBySkillCrack(enemy), 0) : 0);
}

void LineAnchorShield::OnRemove() {
  for (const int id : _enemiesInShield) Match3::Enemies[GroupId]->RemoveEnemyInShield(id);
}

int LineAnchorShield::RemovalMs() const { return ShieldRemovalMs; }

std::string LineAnchorShield::GetOwnRejoinData() const {
  // The ids follow the base's fields, as ":4:9" for 4 and 9, and Restore looks for them from field
  // 3 on.
  return CrossingAnchor::GetOwnRejoinData() + ToRejoinIds(_enemiesInShield);
}

void LineAnchorShield::Restore(Vec3 position, const RejoinFields& fields) {
  constexpr size_t FirstIdField = 3;
  // The snapshot may name any id, any number of times: the shield holds only enemies on its road,
  // each once, as it would have let them in.
  for (const Ref<EnemyObject>& enemy : FindEnemies(fields, FirstIdField))
    _enemiesInShield.push_back(enemy->Id);
  CrossingAnchor::Restore(position, fields);
}

}  // namespace Lumaris
