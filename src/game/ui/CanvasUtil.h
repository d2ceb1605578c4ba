// Fits the portrait reference layout to the screen.
#pragma once

#include "engine/ui/CanvasScaler.h"
#include "game/Namespace.h"

namespace Lumaris {

namespace CanvasUtil {

inline constexpr int StandardWidth = 720;
inline constexpr int StandardHeight = 1280;

/// 0, to match the width, on a screen narrower than the reference; otherwise 1.
float ScreenMatch();
/// The screen's size in reference units under that match.
Vec2 ReferenceExtent();
/// A sprite's unit is always one unit of the canvas, so there is no scale for sprites to set.
void SetScreenMatch(Ref<CanvasScaler> target, float match, int standardWidth = StandardWidth,
                    int standardHeight = StandardHeight);

}  // namespace CanvasUtil

/// Applies that rule to the scaler on its node, and again when the window is resized, since a
/// desktop window, unlike a phone's screen, changes its shape while the game runs.
class AutoCanvasScaler : public Component {
 public:
  void SetResolution();

 private:
  void OnAwake() override;
  void OnUpdate() override;

  Vec2 _screenSize{};
};

}  // namespace Lumaris
