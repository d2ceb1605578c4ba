/*
 * Maps progress to eased progress. `Ease` settles the ends, `Step` and `Linear` itself, then picks
 * a family's "In" function and mirrors it where needed.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Velmora {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Overshoot = 1.70158f;
constexpr float ElasticPeriod = 0.3f;

float BounceOut(float t) {
  constexpr float Stiffness = 7.5625f, Span = 2.75f;
  const auto hop = [t](float center, float floor) {
    return Stiffness * (t - center / Span) * (t - center / Span) + floor;
  };
  // Stiffness is the square of Span, so every hop is back at 1 where the next begins: at t = 2 /
  // Span the second gives 0.25 + 0.75.
  if (t < 1 / Span) return hop(0, 0);
  if (t < 2 / Span) return hop(1.5f, 0.75f);
  return t < 2.5f / Span ? hop(2.25f, 0.9375f) : hop(2.625f, 0.984375f);
}

// The "In" form of each family, in the order of `EEase`. The other two forms mirror it.
constexpr float (*Families[])(float) = {
    [](float t) { return 1 - std::cos(t * Pi / 2); },
    [](float t) { return t * t; },
    [](float t) { return t * t * t; },
    [](float t) { return t * t * t * t; },
    [](float t) { return t * t * t * t * t; },
    [](float t) { return std::exp2(10 * (t - 1)); },
    [](float t) { return 1 - std::sqrt(1 - t * t); },
    [](float t) { return t * t * ((Overshoot + 1) * t - Overshoot); },
    [](float t) { return std::exp2(10 * (t - 1)) * std::cos((t - 1) * 2 * Pi / ElasticPeriod); },
    [](float t) { return 1 - BounceOut(1 - t); },
};

}  // namespace

float Ease(EEase ease, float progress) {
  if (progress >= 1) return 1;
  if (progress <= 0 || ease == EEase::Step) return 0;
  if (ease == EEase::Linear) return progress;

  // Relies on each family holding three values in the order In, Out, InOut. `OutCubic` has index
  // 7: family 7 / 3 = 2, form 7 % 3 = 1.
  const int index = static_cast<int>(ease) - static_cast<int>(EEase::InSine);
  const auto in = Families[index / 3];
  if (index % 3 == 0) return in(progress);
  if (index % 3 == 1) return 1 - in(1 - progress);
  // Two half-size copies, the second turned round: `InOutQuad` at 0.75 gives 1 - 0.25 / 2 = 0.875.
  return progress < 0.5f ? in(progress * 2) / 2 : 1 - in(2 - progress * 2) / 2;
}

}  // namespace Velmora
