// A pooled trail that follows whatever it is attached to.
#pragma once

#include <functional>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/presentation/effects/EEffectType.h"

namespace Velmora {
class TrailRenderer;
}

namespace Lumaris {

class TrailEffect : public Component, public IPoolObject {
 public:
  /// Takes one from the pool, flies it to the world position `dstPos` and lets it fade for
  /// `duration` before it calls back.
  static void Play(EEffectType type, Ref<Node> parent, Vec3 srcPos, Vec3 dstPos, float movingTime,
                   float duration, std::function<void()> callback, bool autoPooling, bool worldPos);

  virtual void Display();
  /// A cancelled wait returns it to the pool even without `autoPooling`.
  Task<> Display(float duration, bool autoPooling);
  /// Shows it, and flies it between two world positions.
  virtual void Display(Vec3 srcPos, Vec3 dstPos, float duration, std::function<void()> complete);
  void ClearTrail();

  Ref<Velmora::TrailRenderer> TrailRenderer() const { return trailRenderer; }
  void OnBeforePushToPool() override { SetActive(false); }
  void BindFields(Fields& fields) override;

  EEffectType Type = EEffectType::NotDefined;

 private:
  Ref<Velmora::TrailRenderer> trailRenderer;
};

}  // namespace Lumaris
