// The four kinds of lane tracer.
/// Bursts on the first enemy, hurting and slowing all around it.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/tracers/LineTracerObject.h"

namespace Lumaris {

class LineTracerSnowBall final : public LineTracerObject {
 public:
  LineTracerSnowBall() : LineTracerObject("SnowBallEffectAnim", "sfx_hit_type_ice_appear") {}

  void Run(const Launch& launch, float speedDecrement, int range);

 private:
  void OnCollideWithEnemy(const EnemyList& enemies) override;
  void OnRemove() override;

  /// In percent.
  float _speedDecrement = 0;
  int _range = 0;
};

/// Passes through the enemies until its damage is spent.
class LineTracerStorm final : public LineTracerObject {
 public:
  LineTracerStorm() : LineTracerObject("StormEffectAnim", "sfx_hit_type_tornado_appear") {}

  void Run(const Launch& launch, int damageDecrement);

 private:
  void OnCollideWithEnemy(const EnemyList& enemies) override;
  void OnRemove() override { PlayTornadoEndSound(); }
  Task<> PlayTornadoEndSound();

  int _damageDecrement = 0;
};

/// Explodes on the first enemies that it touches.
class LineTracerSuicideBomb final : public LineTracerObject {
 public:
  LineTracerSuicideBomb() : LineTracerObject("SuicideBombEffectAnim", nullptr) {}

  using LineTracerObject::Run;

 private:
  void OnCollideWithEnemy(const EnemyList& enemies) override;
  void OnRemove() override;
};

/// Hits one enemy and washes it back. Its picture faces up.
class LineTracerWave final : public LineTracerObject {
 public:
  LineTracerWave() : LineTracerObject("WaveEffectAnim", "sfx_hit_type_wave_appear") {}

  void Run(const Launch& launch, int knockBackLength);

 private:
  void OnCollideWithEnemy(const EnemyList& enemies) override;
  void RotateObject(Vec2 current, Vec2 nextCorner) override;
  void OnRemove() override;

  int _knockBackLength = 0;
};

}  // namespace Lumaris
