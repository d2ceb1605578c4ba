// The one pointer and the back key, for code that polls them. Widgets get the same input as events:
// see engine/ui/PointerEvents.h. Positions are screen pixels from the bottom left.
#pragma once

#include <span>

#include "engine/host/HostEvent.h"

namespace Velmora::Input {

Vec2 PointerPosition();
/// Went down in this frame. A press and its release never share a frame.
bool PointerPressed();
/// True from the frame of the press until the one before the release.
bool PointerHeld();
bool PointerReleased();

/// The back key, which is Escape, went down in this frame.
bool BackPressed();

/// This frame's pointer, wheel, key and text events, oldest first.
std::span<const HostEvent> Events();

// For the engine.
/// Ignores events that are not input.
void Push(const HostEvent& event);
/// Takes the pushed events up to the first press or release. The rest wait for the next frame.
void BeginFrame();
void Reset();

}  // namespace Velmora::Input
