// The base of the panels that stand in for a phone's own windows. They lie over the whole game,
// which gets neither taps nor the back key meanwhile.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace Velmora {

class SystemPanel : public Component {
 public:
  static bool IsAnyOpen() { return static_cast<bool>(Scene::Find<SystemPanel>()); }
};

}  // namespace Velmora
