/*
 * Turns queued host events into pointer state and an event list that stay fixed for a frame. Push
 * only stores; BeginFrame clears the last frame's results and feeds waiting events through Apply,
 * which updates the state and decides whether the event is listed. All of it lives in one global
 * without a lock, so pushing and polling belong on one thread.
 */
#include "engine/input/Input.h"

#include <deque>
#include <vector>

namespace Velmora::Input {
namespace {

struct State {
  std::deque<HostEvent> waiting;
  std::vector<HostEvent> events;
  Vec2 position{};
  // Only `isHeld` carries over from frame to frame; BeginFrame clears the other three.
  bool isPressed = false, isHeld = false, isReleased = false, isBackPressed = false;
};

State state;

/// Answers false for an event that says nothing new, such as a release without a press.
bool Apply(const HostEvent& event) {
  switch (event.type) {
    case EHostEvent::PointerDown:
      if (state.isHeld) return false;
      state.isHeld = state.isPressed = true;
      state.position = event.position;
      return true;
    case EHostEvent::PointerUp:
      if (!state.isHeld) return false;
      state.isHeld = false;
      state.isReleased = true;
      state.position = event.position;
      return true;
    case EHostEvent::PointerMove: state.position = event.position; return true;
    case EHostEvent::KeyDown:
      if (event.key == EKey::Escape) state.isBackPressed = true;
      return true;
    case EHostEvent::Wheel:
    case EHostEvent::Text:
    case EHostEvent::Composition: return true;
    default: return false;
  }
}

}  // namespace

Vec2 PointerPosition() { return state.position; }
bool PointerPressed() { return state.isPressed; }
bool PointerHeld() { return state.isHeld; }
bool PointerReleased() { return state.isReleased; }
bool BackPressed() { return state.isBackPressed; }
// The span is good until the next BeginFrame or Reset.
std::span<const HostEvent> Events() { return state.events; }

void Push(const HostEvent& event) { state.waiting.push_back(event); }

void BeginFrame() {
  state.isPressed = state.isReleased = state.isBackPressed = false;
  state.events.clear();
  // With move, press, move, release waiting, the first frame takes move and press, the second move
  // and release. An event that Apply refuses is dropped without ending the frame.
  while (!state.waiting.empty() && !state.isPressed && !state.isReleased) {
    if (Apply(state.waiting.front())) state.events.push_back(std::move(state.waiting.front()));
    state.waiting.pop_front();
  }
}

void Reset() { state = {}; }

}  // namespace Velmora::Input
