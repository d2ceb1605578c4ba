// Keeps the whole reference width in its camera's view on a narrow screen.
#pragma once

#include "engine/scene/Component.h"

namespace Velmora {

class Camera;

class GameCamera : public Component {
 private:
  void OnAwake() override;
  // A window can change its shape at any time.
  void OnUpdate() override;

  Ref<Camera> _camera;
  float _ownSize = 0;
  Vec2 _fittedScreen{0, 0};
};

}  // namespace Velmora
