// Game-wide constants, and the display set-up done at start-up.
#pragma once

namespace Velmora::GameConfig {

/// The space in which boards, lanes and screens are laid out.
inline constexpr int ResolutionWidth = 720;
inline constexpr int ResolutionHeight = 1280;

inline constexpr float FloatingTolerance = 0.0001f;
inline constexpr float LoadingViewExistMaxTime = 1.5f;
inline constexpr float DoubleTouchTimeThreshold = 0.35f;
inline constexpr float HoldTouchTimeThreshold = 0.7f;
inline constexpr int DeckCount = 3;
inline constexpr int EmoticonCount = 5;

/// The screen's size when it was last set.
inline int OriginResolutionWidth = ResolutionWidth;
inline int OriginResolutionHeight = ResolutionHeight;

/// True while a match is played without the realtime service.
inline bool LocalTest = false;

void SetGameConfig();
/// The game always draws at its window's own size, which the player chooses, and the cameras fit
/// the reference space to that. So this only brings the remembered size up to date.
void SetResolution(bool fitStandard);

}  // namespace Velmora::GameConfig
