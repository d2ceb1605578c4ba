// One burst of icons that fly along random curves from where a reward was won to its counter. It
// sits on the node that holds its particles, and destroys that node when it is over.
#pragma once

#include <array>

#include "base/Geometry.h"
#include "engine/lifetime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/data/rewards/RewardTypes.h"

namespace Lumaris {

class RewardParticle;

class RewardEffect : public Component {
 public:
  /// The control points of a particle's way.
  using Path = std::array<Vec2, 5>;

  /// Swipes, tabs and play buttons wait for it. The first burst to end lowers it.
  static inline bool IsDisplaying = false;

  static Ref<RewardEffect> Create(Ref<Node> parentTransform);
  static Path GetBezierLine(Vec2 start, Vec2 end, Vec2 endToStartDirection);

  /// The points are in the parent's space, and `time` is each particle's flight. A listener that
  /// is added right after the call misses nothing.
  Task<> Display(Vec2 start, Vec2 end, int count, float time);

  /// The first particle, and the pattern of the others.
  Ref<RewardParticle> Target;
  CurrencyRewardType EffectType = CurrencyRewardType::NotDefined;
  Vec2 Size{};

  /// With the share that has arrived.
  Signal<float> OnParticleArrived;
  Signal<> OnCompleted;

 private:
  Task<> Move(Ref<RewardParticle> particle, Path path, float time);
  void OnEffectComplete();

  int _count = 0;
  int _totalCount = 0;
};

}  // namespace Lumaris
