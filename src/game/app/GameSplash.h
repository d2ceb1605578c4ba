// The picture that covers the first moments after launch, and then removes itself.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Wait.h"
#include "game/Namespace.h"

namespace Lumaris {

class GameSplash : public Component {
 private:
  static constexpr double LifeSeconds = 1.2;

  void OnAwake() override {
    CallAfter(this, LifeSeconds, [this] { DestroyNode(); });
  }
};

}  // namespace Lumaris
