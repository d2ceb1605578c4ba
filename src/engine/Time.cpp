/*
 * Keeps all clocks in one struct, which Advance moves on once per frame and the getters only read.
 */
#include "engine/Time.h"

#include <algorithm>

namespace Velmora::Time {
namespace {

// After a hitch the game runs late rather than leaping.
constexpr double LongestFrame = 1.0 / 3;
constexpr float SmoothingWeight = 0.2f;

struct Clocks {
  double game = 0, unscaled = 0, real = 0, sceneLoad = 0;
  float delta = 0, smoothDelta = 0, unscaledDelta = 0, scale = 1;
  int64_t wallMs = 0, frame = 0;
} clocks;

}  // namespace

float Delta() { return clocks.delta; }
float SmoothDelta() { return clocks.smoothDelta; }
float UnscaledDelta() { return clocks.unscaledDelta; }

double Now(EClock clock) {
  if (clock == EClock::Game) return clocks.game;
  return clock == EClock::Unscaled ? clocks.unscaled : clocks.real;
}

double SinceSceneLoad() { return clocks.game - clocks.sceneLoad; }
int64_t WallMs() { return clocks.wallMs; }
int64_t Frame() { return clocks.frame; }

float Scale() { return clocks.scale; }
// A negative scale becomes 0, so game time can stop but not run backwards.
void SetScale(float scale) { clocks.scale = std::max(scale, 0.f); }
void MarkSceneLoad() { clocks.sceneLoad = clocks.game; }

// Everything but `wallMs` returns to its default, so the scale is 1 again.
void Reset(int64_t wallMs) { clocks = {.wallMs = wallMs}; }

void Advance(double frameSeconds, double realSeconds, int64_t wallMs) {
  // A frame of 2 s counts as 1/3 s for the game and unscaled clocks; only the real clock takes the
  // host's full time.
  const double seconds = std::clamp(frameSeconds, 0.0, LongestFrame);
  clocks.unscaledDelta = static_cast<float>(seconds);
  clocks.delta = static_cast<float>(seconds * clocks.scale);
  // The first frame sets the average outright instead of letting it climb from 0. Later, an
  // average of 0.010 and a frame of 0.020 give 0.012.
  const float weight = clocks.frame == 0 ? 1 : SmoothingWeight;
  clocks.smoothDelta += (clocks.delta - clocks.smoothDelta) * weight;
  clocks.game += seconds * clocks.scale;
  clocks.unscaled += seconds;
  clocks.real = realSeconds;
  clocks.wallMs = wallMs;
  ++clocks.frame;
}

}  // namespace Velmora::Time
