/*
 * Runs obstacle views from the pool and back. The pool gives a view a new Id and its data at each
 * use; a plain view then only shows a sprite and lingers briefly on removal. An ice box also forms
 * with smoke and counts down on the match's clock, and when its time is up it asks the group's
 * remover to take it away.
 */
#include "game/presentation/board/ObstacleObject.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tasks/Wait.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/PlayClock.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/removal/ObstacleRemover.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"

namespace Lumaris {
namespace {

constexpr float RemovalSeconds = 0.2f;
constexpr float IceFormingSeconds = 0.5f;

}  // namespace

void ObstacleObject::BindFields(Fields& fields) { BIND(renderer); }

void ObstacleObject::SetData(int groupId, EObstacleType type) {
  SetGroup(groupId);
  renderer->SetSprite(SpriteManager::Instance()->GetObstacleByType(type));
}

// There is nothing to animate here, so the callback runs before this returns.
void ObstacleObject::Animate(std::string_view label, std::function<void()> callback) {
  if (callback) callback();
}

Routine ObstacleObject::RemoveRoutine(std::function<void()> callback) {
  co_await WaitSeconds(RemovalSeconds);
  // The callback comes before the push, while the view still belongs to this use.
  if (callback) callback();
  Match3Pool::Obstacle()->Push(this);
}

void ObstacleIceBox::SetData(int groupId, EObstacleType type) {
  ObstacleObject::SetData(groupId, type);
  // A pooled view may still hold the thaw time of its last use.
  _expectedThawTime = 0;
}

void ObstacleIceBox::Animate(std::string_view label, std::function<void()> callback) {
  if (label == "create") Form(std::move(callback));
}

Task<> ObstacleIceBox::Form(std::function<void()> callback) {
  // The smoke is not awaited, so it loads and plays while the ice forms.
  DisplayIceSmokeOnBlock();
  co_await WaitSeconds(IceFormingSeconds);
  if (callback) callback();
}

Task<> ObstacleIceBox::Thaw(float seconds) {
  // Stored before the wait, so that RemainTime can answer during it. Thawing for 5 seconds at
  // clock time 30 stores 35, and at 33 there are 2 left.
  _expectedThawTime = PlayClock::Now(GroupId) + seconds;
  // A true result ends the thaw without smoke or removal.
  if (co_await PlayClock::DelayMs(GroupId, RoundToInt(seconds * 1000))) co_return;
  DisplayIceSmokeOnBlock();
  Match3::Removers[GroupId]->Obstacle->Remove(this);
}

float ObstacleIceBox::RemainTime() const {
  return static_cast<float>(std::max(0.0, _expectedThawTime - PlayClock::Now(GroupId)));
}

Task<> ObstacleIceBox::DisplayIceSmokeOnBlock() {
  const Ref<ParticleEffect> smoke = co_await ParticleEffect::PlayAsync(
      EEffectType::BossChillSmokeOnBlock, Match3::Effects[GroupId]->EffectLayerTransform, true);
  // The smoke is placed only once it has arrived, at the position the box has by then.
  if (smoke) smoke->GetNode()->SetPosition(GetNode()->Position());
}

Ref<ObstacleObject> ObstacleObjectPool::Get(int groupId, EObstacleType type) {
  // Tested before the pool is asked, so a type without a template uses up no Id.
  if (std::string_view(ObstacleTypeExtensions::GetTemplatePath(type)).empty()) return nullptr;
  const Ref<ObstacleObject> view = Pool::Get(groupId, type);
  // Counted up before use, so the first view handed out has Id 1 and 0 marks one that has had no
  // use yet.
  view->Id = ++_generatedId;
  view->SetData(groupId, type);
  return view;
}

Ref<ObstacleObject> ObstacleObjectPool::Create(int, EObstacleType type) {
  return Template::LoadResource(ObstacleTypeExtensions::GetTemplatePath(type))
      .Instantiate<ObstacleObject>(container);
}

}  // namespace Lumaris
