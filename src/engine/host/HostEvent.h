// What the player and the operating system tell the game.
#pragma once

#include <string>

#include "base/Geometry.h"

namespace Velmora {

enum class EHostEvent {
  PointerDown,
  PointerMove,
  PointerUp,
  Wheel,
  KeyDown,
  /// Text that was typed, or that the input method has finished composing.
  Text,
  /// What the input method is still composing; empty when it has nothing.
  Composition,
  Resize,
  FocusGained,
  FocusLost,
  Background,
  Foreground,
  LowMemory,
  Quit,
};

/// Escape is also a phone's back key. Paste is the platform's shortcut for it.
enum class EKey { None, Escape, Backspace, Delete, Enter, Left, Right, Home, End, Paste };

struct HostEvent {
  EHostEvent type = EHostEvent::PointerMove;
  /// Of pointer and wheel events: screen pixels from the bottom left.
  Vec2 position{};
  /// Notches; y is positive when the wheel turns away from the player.
  Vec2 wheel{};
  EKey key = EKey::None;
  std::string text;
};

}  // namespace Velmora
