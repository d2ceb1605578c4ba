// Renders sound recipes. It shares no state, so it may run on any thread.
#pragma once

#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace Velmora::Synthesizer {

/// Every clip peaks at this level; the sound table sets how loud it is played.
inline constexpr float Peak = 0.9f;

/// Mono samples at `AudioClip::SampleRate`, the same every time.
std::vector<float> Render(const SoundRecipe& recipe);

}  // namespace Velmora::Synthesizer
