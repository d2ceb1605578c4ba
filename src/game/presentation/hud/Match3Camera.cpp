/*
 * Fits all the cameras of a match to the screen together and tells which part of the world the
 * main one shows. BindFields has to come first, since it fills the list that Init and
 * ChangeViewPort go through. Init notes the screen size it fitted, and OnUpdate runs it again once
 * the size differs.
 */
#include "game/presentation/hud/Match3Camera.h"

#include <array>

#include "engine/assets/Fields.h"
#include "engine/host/Host.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/ui/SafeArea.h"

namespace Lumaris {

std::optional<Rect> Match3Camera::SeenArea() {
  // Existing is asked first, because Main goes through Instance and reads a member of it.
  const Ref<Camera> camera = Existing() ? Main() : nullptr;
  if (!camera || !camera->IsActiveAndEnabled()) return std::nullopt;
  const Vec2 centre(camera->GetNode()->Position());
  // Half the view to each side of the camera: at (0, 0) with a view of 10 by 20, the area runs
  // from (-5, -10) to (5, 10).
  const Vec2 half = camera->ViewSize() / 2.f;
  return Rect::FromCorners(centre - half, centre + half);
}

void Match3Camera::BindFields(Fields& fields) {
  BIND(main, ui, upperUi, effect, upperEffect, towerInfo, highestEffect);
  allCameras = {main, ui, upperUi, effect, upperEffect, towerInfo, highestEffect};
}

void Match3Camera::Init() {
  GameConfig::SetResolution(false);
  _screenSize = Host::Current().ScreenSize();
  OwnNode().SetLocalPosition({0, 0, 0});
  for (const Ref<Camera>& camera : allCameras) {
    // From the reference height again, since the window may have been narrower before.
    camera->OrthographicSize = GameConfig::ResolutionHeight / 2;
    ExtensionMethod::SetOrthographicSize(camera, _screenSize.x, _screenSize.y,
                                         GameConfig::ResolutionWidth, GameConfig::ResolutionHeight);
  }
  SafeArea::SetPositionBySafeArea(GetNode(), true, true);
}

// A window, unlike a phone, can change its shape in the middle of a match.
void Match3Camera::OnUpdate() {
  if (_screenSize != Host::Current().ScreenSize()) Init();
}

void Match3Camera::ChangeViewPort(float x, float y, float width, float height) {
  for (const Ref<Camera>& camera : allCameras) camera->Viewport = {x, y, width, height};
}

}  // namespace Lumaris
