// A flickering bolt between two enemies.
#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/IEnemyEffect.h"

namespace Velmora {
class LineRenderer;
}

namespace Lumaris {

class BoltEffect : public Component, public IPoolObject, public IEnemyEffect {
 public:
  /// The order in which the frames of the line's sprite are shown.
  enum class BoltAnimationMode { None, Random, Loop, PingPong };

  /// Shows nothing between two enemies at almost the same point of the lane.
  static void DisplayBoltEffect(EEffectType type, Ref<EnemyObject> from, Ref<EnemyObject> to,
                                float time);

  Task<> DisplayBoltEffect(Ref<EnemyObject> from, Ref<EnemyObject> to, float time);
  /// Ends it early, and lets go of the other enemy. `enemy` drops it from its own list.
  void Stop(Ref<EnemyObject> enemy);
  void SetTargetEnemyObject(const Ref<EnemyObject>& from, const Ref<EnemyObject>& to);
  /// Draws a new shape.
  void Trigger();

  void OnBeforePushToPool() override {}
  void OnEnemyDestroyed(Ref<EnemyObject> enemy) override { Stop(std::move(enemy)); }
  void BindFields(Fields& fields) override;

  Ref<Node> StartObject, EndObject;
  /// Offsets from the objects, or the ends themselves without them.
  Vec3 StartPosition{}, EndPosition{};
  /// How often each segment is halved, from 0 to 8.
  int Generations = 6;
  /// Seconds for which one shape stays.
  float Duration = 0.05f;
  /// The first bend, as a share of the length.
  float ChaosFactor = 0.15f;
  /// A shape that has had its time is cleared rather than replaced.
  bool ManualMode = false;
  /// The grid of frames in the line's sprite.
  int Rows = 1, Columns = 1;
  BoltAnimationMode AnimationMode = BoltAnimationMode::PingPong;
  EEffectType Type = EEffectType::NotDefined;

 private:
  void OnUpdate() override;
  void OnDisable() override;
  std::vector<Vec3> GenerateBolt(Vec3 start, Vec3 end) const;
  Vec3 RandomDisplacement(Vec3 along, float offset) const;
  int NextFrameIndex();
  void ShowFrame(int index);

  Ref<LineRenderer> lineRenderer;
  /// Keeps the bolt flat.
  bool cameraOrthographic = true;
  Lease<EnemyObject> Target0, Target1;
  float timer = 0;
  int animationOffsetIndex = 0;
  int animationPingPongDirection = 1;
  int _ctsId = 0;
};

}  // namespace Lumaris
