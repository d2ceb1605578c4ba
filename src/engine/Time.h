// The clocks, in seconds unless named otherwise. They stand still within a frame.
#pragma once

#include <cstdint>

namespace Velmora {

enum class EClock {
  Game,      ///< Follows the time scale.
  Unscaled,  ///< The sum of the frames' times.
  Real,      ///< Also counts what a long frame dropped.
};

namespace Time {

/// This frame's length in game time.
float Delta();
/// `Delta`, averaged over the last few frames.
float SmoothDelta();
float UnscaledDelta();

double Now(EClock clock = EClock::Game);
inline double RealSinceStart() { return Now(EClock::Real); }
/// Game time since `MarkSceneLoad`.
double SinceSceneLoad();
/// The device's clock in unix milliseconds.
int64_t WallMs();
int64_t Frame();

float Scale();
void SetScale(float scale);
void MarkSceneLoad();

/// For the engine: starts over from the host's clocks, and begins a frame.
void Reset(int64_t wallMs);
void Advance(double frameSeconds, double realSeconds, int64_t wallMs);

}  // namespace Time
}  // namespace Velmora
