// A pooled trail that follows whatever it is attached to.
#pragma once

#include "engine/scene/Node.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/presentation/effects/EEffectType.h"

namespace Lumaris {

// TODO(#7): clear the trail, and time it.
class TrailEffect : public Component, public IPoolObject {
 public:
  void OnBeforePushToPool() override { SetActive(false); }
  virtual void Display() { SetActive(true); }
  void Display(float duration, bool autoPooling) { Display(); }

  EEffectType Type = EEffectType::NotDefined;
};

}  // namespace Lumaris
