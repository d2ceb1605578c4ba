/*
 * Refits the orthographic size whenever the screen's size differs from the one last fitted, the
 * first time on waking.
 */
#include "game/framework/ui/GameCamera.h"

#include "engine/host/Host.h"
#include "engine/render/Camera.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/SceneExtensions.h"

namespace Velmora {

void GameCamera::OnAwake() {
  _camera = OwnNode().GetComponent<Camera>();
  if (_camera) _ownSize = _camera->OrthographicSize;
  OnUpdate();
}

void GameCamera::OnUpdate() {
  const Vec2 screen = Host::Current().ScreenSize();
  if (!_camera || std::exchange(_fittedScreen, screen) == screen) return;
  // Each fit starts from the size the camera woke with, so repeated resizes do not build on one
  // another.
  _camera->OrthographicSize = _ownSize;
  ExtensionMethod::SetOrthographicSize(_camera, screen.x, screen.y, GameConfig::ResolutionWidth,
                                       GameConfig::ResolutionHeight);
}

}  // namespace Velmora
