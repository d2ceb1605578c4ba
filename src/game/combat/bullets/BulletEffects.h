// The animated views, with trails, that the rocket and fireworks skills fly as their bullets.
#pragma once

#include <functional>
#include <string>

#include "engine/tasks/Task.h"
#include "game/ui/TrailEffect.h"

namespace Velmora {
class Animator;
}

namespace Lumaris {

class AnimatedBulletEffect : public TrailEffect {
 public:
  using TrailEffect::Display;

  void Display() override;
  /// Calls back once the trail has faded.
  Task<> Remove(std::function<void()> callback);

  void BindFields(Fields& fields) override;

 protected:
  AnimatedBulletEffect(const char* createState, const char* removeState)
      : _createState(createState), _removeState(removeState) {}

 private:
  Ref<Animator> animator;
  const char* _createState;
  const char* _removeState;
};

class RocketBulletEffect final : public AnimatedBulletEffect {
 public:
  RocketBulletEffect() : AnimatedBulletEffect("RocketBullet_create", "RocketBullet_remove") {}
};

class FireworksBulletEffect final : public AnimatedBulletEffect {
 public:
  FireworksBulletEffect()
      : AnimatedBulletEffect("FireworksBullet_create", "FireworksBullet_remove") {}
};

}  // namespace Lumaris
