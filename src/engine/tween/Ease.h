// The shapes that a movement can take between its two ends.
#pragma once

namespace Velmora {

// clang-format off
enum class EEase {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Step,  ///< Holds the start until the very end.
};
// clang-format on

/// Exactly 0 up to `progress` 0, and exactly 1 from 1 on.
float Ease(EEase ease, float progress);

}  // namespace Velmora
