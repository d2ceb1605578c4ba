/*
 * Compares the screen's shape with the 720 by 1280 reference and tells the canvas scaler which
 * axis to match. AutoCanvasScaler does so on waking, then compares the screen size at each update.
 */
#include "game/ui/CanvasUtil.h"

#include "engine/host/Host.h"

namespace Lumaris {
namespace CanvasUtil {

float ScreenMatch() {
  const Vec2 screen = Host::Current().ScreenSize();
  // Cross-multiplied, so a zero size divides nothing. 1080 x 2400 gives 1382400 < 1728000, hence
  // 0.
  return screen.x * StandardHeight < screen.y * StandardWidth ? 0 : 1;
}

Vec2 ReferenceExtent() {
  const Vec2 screen = Host::Current().ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return {StandardWidth, StandardHeight};
  // 1080 x 2400 becomes 720 x 1600 here; 1536 x 2048 matches the height instead and becomes 960 x
  // 1280.
  if (ScreenMatch() == 0) return {StandardWidth, screen.y * StandardWidth / screen.x};
  return {screen.x * StandardHeight / screen.y, StandardHeight};
}

void SetScreenMatch(Ref<CanvasScaler> target, float match, int standardWidth, int standardHeight) {
  target->SetSettings({.referenceResolution = {standardWidth, standardHeight},
                       .screenMatchMode = EScreenMatchMode::MatchWidthOrHeight,
                       .matchWidthOrHeight = match});
}

}  // namespace CanvasUtil

void AutoCanvasScaler::SetResolution() {
  // Stored even when no scaler is found, so that OnUpdate does not search again until the size
  // changes.
  _screenSize = Host::Current().ScreenSize();
  if (const Ref<CanvasScaler> scaler = OwnNode().GetComponent<CanvasScaler>()) {
    CanvasUtil::SetScreenMatch(scaler, CanvasUtil::ScreenMatch());
  }
}

void AutoCanvasScaler::OnAwake() { SetResolution(); }

void AutoCanvasScaler::OnUpdate() {
  if (_screenSize != Host::Current().ScreenSize()) SetResolution();
}

}  // namespace Lumaris
