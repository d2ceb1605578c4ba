/*
 * Keeps what hosts share: the chain of living hosts, the event queue, the wall clock's offset and
 * the mapping between window and screen. Derived hosts supply the system's time and events, and
 * `PollEvents` pumps, updates the focus and then empties the queue.
 */
#include "engine/host/Host.h"

#include <cmath>
#include <stdexcept>

namespace Velmora {
namespace {

constexpr float WidestAspect = 3.f / 4;

Host* current = nullptr;

}  // namespace

Host::Host() : _previous(std::exchange(current, this)) {}

// Unlinks this host wherever it stands in the chain, so hosts may be destroyed in any order.
Host::~Host() {
  Host** link = &current;
  while (*link != this) link = &(*link)->_previous;
  *link = _previous;
}

Host& Host::Current() {
  if (!current) throw std::logic_error("There is no host");
  return *current;
}

bool Host::Exists() { return current != nullptr; }

void Host::SetFrameRate(int framesPerSecond) { _frameRate = std::max(1, framesPerSecond); }

int64_t Host::WallTimeMs() const { return SystemTimeMs() + _wallOffsetMs; }

// Replaces the offset, discarding earlier skips; the clock then runs on from `now`.
void Host::SetWallTimeMs(int64_t now) { _wallOffsetMs = now - SystemTimeMs(); }

void Host::SkipWallTime(double seconds) { _wallOffsetMs += std::llround(seconds * 1000); }

std::vector<HostEvent> Host::PollEvents() {
  PumpEvents();
  for (const HostEvent& event : _events) {
    using enum EHostEvent;
    if (event.type == FocusGained || event.type == Foreground) _hasFocus = true;
    if (event.type == FocusLost || event.type == Background) _hasFocus = false;
  }
  return std::exchange(_events, {});
}

void Host::Inject(HostEvent event) { _events.push_back(std::move(event)); }

void Host::SetWindowSize(Vec2 size) {
  size = glm::max(size, Vec2(2));
  if (size == _windowSize) return;
  // The first size, set from zero, raises no event.
  const bool isFirst = _windowSize == Vec2(0);
  _windowSize = size;
  if (!isFirst) Inject({.type = EHostEvent::Resize});
}

// A window of 1920 x 1080 gives a screen 810 wide, with `ScreenLeft` at 555; one of 720 x 1280 is
// used whole.
Vec2 Host::ScreenSize() const {
  return {std::min(_windowSize.x, std::floor(_windowSize.y * WidestAspect)), _windowSize.y};
}

Rect Host::SafeArea() const {
  const Vec2 size = ScreenSize();
  return {0, _bottomInset, size.x, size.y - _bottomInset - _topInset};
}

void Host::SetSafeInsets(float top, float bottom) {
  _topInset = top;
  _bottomInset = bottom;
  Inject({.type = EHostEvent::Resize});
}

float Host::ScreenLeft() const { return std::floor((_windowSize.x - ScreenSize().x) / 2); }

Vec2 Host::WindowToScreen(Vec2 point) const {
  return {point.x - ScreenLeft(), _windowSize.y - point.y};
}

Vec2 Host::ScreenToWindow(Vec2 point) const {
  return {point.x + ScreenLeft(), _windowSize.y - point.y};
}

}  // namespace Velmora
