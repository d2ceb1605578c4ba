/*
 * Carries one pooled bullet through a single shot. `Attack` stores the shot, gives the bullet a
 * special view from its skill or a plain sprite, runs the skill's hook and starts the flight
 * through `BulletMover`. The flight comes back through `SetDestroy`, which gives up borrowed
 * views, shows the effect, strikes the target and returns the bullet to the pool. `GroupId` must
 * be set before `Attack`, because the board's controllers are looked up by it, and the shot's
 * fields stay valid only until the bullet is pooled.
 */
#include "game/combat/bullets/BulletObject.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/bullets/BulletMover.h"
#include "game/combat/bullets/BulletObjectPool.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/targeting/EEnemyTargetingWay.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/BlockInfoSystem.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockTypeExtension.h"
#include "game/match/board/IndexUtil.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillCapabilities.h"
#include "game/skills/hit/SkillSniper.h"

namespace Lumaris {
namespace {

constexpr float LargeBulletScale = 1.125f;
/// Bullets fly this far in front of their layer.
constexpr float FlightLift = 10;
/// Varies the flight time, so that a volley does not land as one.
constexpr Vec2 AimJitter{15, 10};

// Other skill types launch without a sound.
void PlayBulletShootSound(EBlockSkillType type) {
  if (type == EBlockSkillType::Laser) SoundManager::PlaySfx("sfx_hit_type_laser");
  if (type == EBlockSkillType::Fireworks) SoundManager::PlaySfx("sfx_hit_type_fireworks");
  if (type == EBlockSkillType::Crossbow) SoundManager::PlaySfx("sfx_hit_type_crossbow");
}

// The crossbow is tested first, so its bolt wins over galaxy power. For other towers a power of 2
// gives the galaxy sprite and a power of 1 the sprite of the block's type.
Sprite GetBulletSprite(const BlockData& tower) {
  if (tower.SkillType == EBlockSkillType::Crossbow)
    return SpriteManager::Instance()->Get("bullets_crossbow");
  if (tower.GalaxyPower > 1) return SpriteManager::Instance()->Get("bullet_galaxy_power");
  return BlockTypeExtension::ToBulletSprite(tower.Type);
}

}  // namespace

void BulletObject::BindFields(Fields& fields) { BIND(bulletRenderer); }

void BulletObject::AttackWithDamage(Lumaris::BulletData data, Ref<EnemyObject> target, int damage,
                                    EEnemyHitBy by) {
  // Must be set before `Attack`, which may end the flight at once. A value of zero or less makes
  // `Strike` use the skill's own damage instead.
  _preCalculatedDamage = damage;
  Attack(std::move(data), std::move(target), false, by);
}

Task<> BulletObject::Attack(Lumaris::BulletData data, Ref<EnemyObject> target, bool isNonTargeting,
                            EEnemyHitBy by) {
  BulletData = std::move(data);
  _target = std::move(target);
  _isNonTargeting = isNonTargeting;
  _hitBy = by;

  // Hidden while the special view is awaited, so that a reused bullet does not show its last
  // sprite. `DrawPlainBullet` turns it on again; under a special view it stays off.
  bulletRenderer->SetEnabled(false);
  if (!co_await SetSpecialBullet(BulletData.Type)) DrawPlainBullet();
  if (const auto skill = Match3::Skills[GroupId]->GetController(BulletData.Type)) {
    InvokeFor(*skill, [&] { skill->PreShootBullet(_target, BulletData); });
  }
  if (IsLocalBoard()) PlayBulletShootSound(BulletData.Type);
  // Comes last, because `Move` may call `SetDestroy` straight away, which clears this object and
  // pools it.
  Move();
}

// Null for a plain bullet, as the cast of an empty reference yields null.
ISpecialBulletSpawnable* BulletObject::SpecialBulletController() const {
  return dynamic_cast<ISpecialBulletSpawnable*>(_specialBulletController.Get());
}

// False makes `Attack` draw the plain sprite, so a skill that cannot supply a view still fires a
// visible bullet.
Task<bool> BulletObject::SetSpecialBullet(EBlockSkillType type) {
  const auto skill = Match3::Skills[GroupId]->GetController(type);
  auto* spawner = dynamic_cast<ISpecialBulletSpawnable*>(skill.Get());
  if (!spawner || !EBlockSkillTypeExtension::HasSpecialBullet(type)) co_return false;
  const Ref<Node> view = co_await spawner->DisplaySpecialBulletObject();
  // The skill is tested again here because it may have gone during the wait.
  if (!view || !skill) co_return false;

  _specialBulletController = skill;
  _specialBullet = view;
  view->SetParent(GetNode(), false);
  view->SetLocalPosition({});
  view->SetLocalRotation(IsLocalBoard() ? 0 : 180);
  spawner->OnPreMove(view);
  co_return true;
}

void BulletObject::DrawPlainBullet() {
  const BlockData& tower = *BulletData.SrcBlockData;
  bulletRenderer->SetEnabled(true);
  bulletRenderer->SetSprite(GetBulletSprite(tower));
  bulletRenderer->GetNode()->SetLocalScale(GetBulletSize());
  // The bolt keeps its picture, so its galaxy power shows as a trail.
  if (tower.SkillType == EBlockSkillType::Crossbow && tower.GalaxyPower > 1)
    DisplayGalaxyPowerBulletEffect();
}

// Without a target, an ice crusher's bullet keeps the normal size.
float BulletObject::GetBulletSize() const {
  bool isLarge = false;
  if (BulletData.Type == EBlockSkillType::IceCrusher) {
    isLarge = _target && _target->HasSkillEffectByType(EEffectType::SkillIce);
  } else if (const auto sniper =
                 Match3::Skills[GroupId]->GetController<SkillSniper>(BulletData.Type)) {
    isLarge = sniper->IsTurnToActivateSkill(BulletData, false);
  }
  return isLarge ? LargeBulletScale : BulletScale;
}

Task<> BulletObject::DisplayGalaxyPowerBulletEffect() {
  const Ref<ParticleEffect> trail = co_await ParticleEffect::PlayAsync(
      EEffectType::GalaxyPowerBullet, bulletRenderer->GetNode(), false);
  if (!trail) co_return;
  trail->GetNode()->SetLocalPosition({});
  trail->GetNode()->SetLocalRotation(0);
  // Kept in the list so that `ReleaseAttachments` can hand the trail back to its pool.
  _particleEffects.emplace_back(trail);
}

void BulletObject::Move() {
  // Tested before the target, since a top-side shot may fly without one.
  if (BlockInfoSystem::Get(BulletData.Type).TargetingWay == EEnemyTargetingWay::TopSide)
    return MoveToTopSide();
  if (!_target) return SetDestroy(false);
  MoveToTarget();
}

void BulletObject::MoveToTopSide() {
  const Vec3 origin = IndexUtil::ToPosition(BulletData.SrcBlockData->Index);
  const Vec3 strike{LineUtil::GetTopSidePoint(GroupId, origin), FlightDepth()};
  const Vec3 destination{IndexUtil::ToWorldPositionByGroup(strike, GroupId), strike.z};
  Face(destination);
  // The flight time is measured between the board's own coordinates, while the mover gets the
  // world position.
  BulletMover::Move(this, _target, destination,
                    glm::distance(strike, origin) / Match3Config::BulletSpeed);
}

void BulletObject::MoveToTarget() {
  const ISpecialBulletSpawnable* special = SpecialBulletController();
  // The floor of 1 keeps the division below from a zero or negative speed.
  const int speed =
      special ? std::max(special->GetSpecialBulletSpeed(), 1) : Match3Config::BulletSpeed;
  // Jitter changes the duration only, not the aim. An enemy 400 away along x, with a jitter of 15
  // on that axis and a speed of 500, gives 415 / 500 = 0.83 seconds instead of 0.8.
  const Vec3 jitter{RandomUtil::GetFloat(-AimJitter.x, AimJitter.x),
                    RandomUtil::GetFloat(-AimJitter.y, AimJitter.y), 0};
  const Vec3 targetPosition = _target->Position();
  const float seconds =
      glm::distance(targetPosition + jitter, OwnNode().Position()) / static_cast<float>(speed);

  const Vec3 predicted = Match3::Enemies[_target->GroupId]->GetEnemyNextLocalPositionAfter(
      GroupId, _target->Id, seconds);
  // A zero vector is taken as no predicted position, and the shot ends without a hit.
  if (predicted == Vec3(0)) return SetDestroy(false);
  // How far the enemy will walk during the flight. From local (100, 200) to predicted (100, 230)
  // the lead is (0, 30), or (0, -30) once turned for the other board.
  Vec2 lead = predicted - _target->LocalPosition();
  // Board 1 is drawn turned.
  if (!IsLocalBoard() && !LineUtil::IsShareLine(_target->LineIndex())) lead = -lead;

  Face(targetPosition);
  BulletMover::Move(this, _target, {Vec2(targetPosition) + lead, FlightDepth()}, seconds);
}

void BulletObject::Face(Vec2 worldPosition) {
  bulletRenderer->GetNode()->SetRotation(AngleOf(worldPosition - Vec2(OwnNode().Position())));
}

// Needs a parent, which `TakeBullet` sets before launch. A layer at z 5 gives a depth of -5.
float BulletObject::FlightDepth() const { return OwnNode().Parent()->Position().z - FlightLift; }

void BulletObject::SetDestroy(bool arrived) {
  // Runs ahead of the early returns, so borrowed views are given back however the flight ends.
  ReleaseAttachments();
  if (GameManager::Instance()->Status != GameManager::EStatus::InGamePlaying) return ReturnToPool();
  // An untargeted shot that arrives still shows its arrival effect, but runs no attack hooks and
  // deals no damage.
  if (!arrived || _isNonTargeting || !_target) {
    DisplayDestroyEffect(arrived);
    return ReturnToPool();
  }

  // The last hook may fire this very object again, so it runs on copies.
  const Ref<Match3BlockSkillController> skills = Match3::Skills[GroupId];
  const Ref<EnemyObject> target = _target;
  const Lumaris::BulletData data = BulletData;
  skills->OnPreEnemyAttacked(target, data);
  DisplayDestroyEffect(true);
  // When the skill accounts for the damage, `Strike` is skipped and the last hook is told false.
  const bool hit = !HasSkillDamage() && Strike();
  ReturnToPool();
  skills->OnPostEnemyAttacked(target, data, hit);
}

// Must run before `Clear`, which drops the focus flag and the skill reference that are needed
// here. The fields are emptied at the end, so a view is not given back twice.
void BulletObject::ReleaseAttachments() {
  if (_towerInfoFocused && Match3::TowerInfo) Match3::TowerInfo->RemoveTarget(this);
  for (const Lease<ParticleEffect>& effect : std::exchange(_particleEffects, {})) {
    Match3Pool::ParticleEffect()->Push(effect.Lock());
  }
  if (ISpecialBulletSpawnable* special = SpecialBulletController(); special && _specialBullet) {
    InvokeFor(*_specialBulletController, [&] { special->OnPostMove(_specialBullet); });
  }
  _specialBulletController = nullptr;
  _specialBullet = nullptr;
}

void BulletObject::DisplayDestroyEffect(bool arrived) const {
  // Only an arrival can go without an effect; a bullet that lost its target always shows one.
  if (arrived && !EBlockSkillTypeExtension::IsBulletDestroyEffectRequired(BulletData.Type)) return;
  const BlockData& tower = *BulletData.SrcBlockData;
  if (tower.GalaxyPower > 1) {
    Match3::Effects[GroupId]->DisplayBulletGalaxyDestroy(OwnNode().Position(), arrived);
  } else {
    Match3::Effects[GroupId]->DisplayBulletDestroy(OwnNode().Position(), arrived, tower.Type);
  }
  if (arrived && IsLocalBoard()) SoundManager::PlaySfx("sfx_hit_type_a");
}

// A solar tower counts only at full gauge: with a maximum of 5, a gauge of 4 still lets the bullet
// strike by itself.
bool BulletObject::HasSkillDamage() const {
  const BlockData& tower = *BulletData.SrcBlockData;
  if (tower.SkillType == EBlockSkillType::Solar) {
    return tower.GaugeInfo == EBlockSkillTypeExtension::GetMaxGaugeValue(tower.SkillType);
  }
  return EBlockSkillTypeExtension::IsBulletDamageSkillDamage(tower.SkillType);
}

bool BulletObject::Strike() {
  const Ref<BulletController> bullets = Match3::Bullets[GroupId];
  // Zero is what `Clear` leaves behind, so an ordinary shot takes this path.
  if (_preCalculatedDamage <= 0)
    return _target->Hit(bullets->GetHitData(_target, BulletData, _hitBy));
  return _target->Hit(bullets->GetHitData(_target, BulletData, _preCalculatedDamage, _hitBy));
}

void BulletObject::ReturnToPool() {
  Clear();
  // Leaves the active list before the push, since the pool may hand the bullet out again and
  // `TakeBullet` would list it anew.
  Match3::Bullets[GroupId]->RemoveActiveBullet(this);
  Match3Pool::Bullet()->Push(this);
}

// `BulletController::Dispose` also calls this for bullets cut off in flight. Both the tweens and
// the spawned work are stopped, because a straight flight lives in the former and an arc in the
// latter.
void BulletObject::Clear() {
  _specialBulletController = nullptr;
  _towerInfoFocused = false;
  _preCalculatedDamage = 0;
  KillTweens(GetNode());
  StopWork();
}

void BulletObject::SetTowerInfoFocus() {
  // `ReleaseAttachments` reads this flag to take the bullet off the tower info when the flight
  // ends.
  _towerInfoFocused = true;
  OwnNode().SetParent(Match3::Effects[GroupId]->UpperEffectLayerTransform);
  OwnNode().SetLayerRecursively(Scene::LayerIndex(Match3Config::SortingLayerMatch3Highest));
}

void BulletObject::ReleaseTowerInfoFocus() {
  _towerInfoFocused = false;
  // The effects controller may already be gone; the bullet then keeps its parent and only its
  // layer is reset.
  if (const auto effects = Match3::Effects[GroupId])
    OwnNode().SetParent(effects->EffectLayerTransform);
  OwnNode().SetLayerRecursively(Scene::LayerIndex(Match3Config::SortingLayerDefault));
}

}  // namespace Lumaris
