#include "game/lobby/towers/HoldDetectButton.h"

#include "engine/Time.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/ui/ScrollRectEx.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/deck/LobbyDeckScrollView.h"

namespace Lumaris {

void HoldDetectButton::SetUp(std::function<void()> onClick, std::function<void()> onHold) {
  _onClickCallback = std::move(onClick);
  _onHoldCallback = std::move(onHold);
  if (const auto list = LobbyMain::Instance()->LobbyDeck()->DeckScrollView()) {
    _parentScrollRect = list->GetNode()->GetComponentInChildren<ScrollRectEx>(true);
  }
}

void HoldDetectButton::OnPointerDown(const PointerEvent& event) {
  _holdTouchDetector.Stop();
  _holdTouchDetector = DetectHold();
}

Routine HoldDetectButton::DetectHold() {
  // The frames' times are summed and looked at from the next frame on, so that the hold comes on
  // the first frame at which the press has lasted longer than the hold time.
  float held = Time::Delta();
  co_await NextFrame();
  while (held <= HoldSeconds) {
    held += Time::Delta();
    co_await NextFrame();
  }
  // A copy, because the callback may set the button up anew.
  if (const auto onHold = _onHoldCallback) onHold();
}

void HoldDetectButton::OnPointerClick(const PointerEvent& event) {
  if (_isDragging) return;
  if (const auto onClick = _onClickCallback) onClick();
}

bool HoldDetectButton::PassesDragsOn() const {
  return _parentScrollRect && !TutorialManager::IsDeckChangeTutorial();
}

void HoldDetectButton::OnMayDrag(const PointerEvent& event) {
  if (PassesDragsOn()) _parentScrollRect->OnMayDrag(event);
}

void HoldDetectButton::OnBeginDrag(const PointerEvent& event) {
  if (!PassesDragsOn()) return;
  _isDragging = true;
  _parentScrollRect->OnBeginDrag(event);
}

void HoldDetectButton::OnDrag(const PointerEvent& event) {
  if (!_isDragging) return;
  _holdTouchDetector.Stop();
  _parentScrollRect->OnDrag(event);
}

void HoldDetectButton::OnEndDrag(const PointerEvent& event) {
  // Cleared even while the tutorial holds drags back, so the flag never goes stale.
  if (std::exchange(_isDragging, false)) _parentScrollRect->OnEndDrag(event);
}

}  // namespace Lumaris
