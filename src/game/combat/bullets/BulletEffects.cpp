/*
 * Shows a trailed bullet view by playing its create state from the start, and takes it away with
 * the remove state and a fixed one-second wait.
 */
#include "game/combat/bullets/BulletEffects.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/ui/TrailEffect.h"

namespace Lumaris {
namespace {
constexpr int RemovalMs = 1000;
}

void AnimatedBulletEffect::BindFields(Fields& fields) {
  TrailEffect::BindFields(fields);
  BIND(animator);
}

void AnimatedBulletEffect::Display() {
  ClearTrail();
  SetActive(true);
  animator->Rebind();
  animator->Play(_createState);
}

Task<> AnimatedBulletEffect::Remove(std::function<void()> callback) {
  animator->Rebind();
  animator->Play(_removeState);
  // An empty callback is allowed; the callback runs only if the delay yields false.
  if (!co_await TaskExtension::Delay(RemovalMs) && callback) callback();
}

}  // namespace Lumaris
