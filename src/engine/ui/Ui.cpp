/*
 * Routes the host's input events to widget handlers and runs the layout steps in order. `Press`
 * fixes what was hit, `Move` picks a drag handler once the pointer has gone far enough, and
 * `Release` ends both and decides whether it was a click. They share the one `gesture`, so a
 * single pointer is followed at a time.
 */
#include "engine/ui/Ui.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Handlers.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace Velmora::Ui {
namespace {

/// In pixels. A press that moves less is still a tap.
constexpr float DragThreshold = 10;

/// From the pointer's press to its release.
struct Gesture {
  PointerEvent event;
  Ref<Node> hit;
  HandlerSet<IPressHandler> pressed;
  HandlerSet<IDragHandler> dragged;
  bool hasMoved = false;
};

Gesture gesture;

/// The nearest handler that wants that direction; if none does, the nearest of all.
Ref<Node> FindDragNode(const Ref<Node>& hit, Vec2 direction) {
  for (Ref<Node> node = hit; node; node = node->Parent()) {
    for (Component* component : node->ComponentList()) {
      const IDragHandler* handler = AsRunningHandler<IDragHandler>(component);
      if (handler && handler->WantsDrag(direction)) return node;
    }
  }
  return FindHandlerNode<IDragHandler>(hit);
}

void Press(Vec2 position) {
  gesture = {.event = {.position = position, .pressPosition = position}, .hit = HitTest(position)};
  const Ref<Node> target = FindHandlerNode<IPressHandler>(gesture.hit);
  if (const Ref<InputField> field = InputField::Focused(); field && field->GetNode() != target) {
    field->Unfocus();
  }
  // A handler may destroy the node it runs on, hence the second test before climbing to the
  // parent.
  for (Ref<Node> node = gesture.hit; node; node = node ? node->Parent() : nullptr) {
    HandlerSet<IDragHandler>(node).Send(&IDragHandler::OnMayDrag, gesture.event);
  }
  gesture.pressed = HandlerSet<IPressHandler>(target);
  gesture.pressed.Send(&IPressHandler::OnPointerDown, gesture.event);
}

void Move(Vec2 position) {
  PointerEvent& event = gesture.event;
  if (position == event.position) return;
  const Vec2 travel = position - event.pressPosition;
  event.delta = position - event.position;
  event.position = position;

  if (!gesture.hasMoved) {
    // The position is already updated here, though nothing is sent. After three moves of 4 units
    // along a line, the third passes the threshold and reports a delta of 12.
    if (glm::length(travel) < DragThreshold) return;
    gesture.hasMoved = true;
    // Whatever the rate of events, the first drag tells which way the pointer set out.
    event.delta = travel;
    gesture.dragged = HandlerSet<IDragHandler>(FindDragNode(gesture.hit, travel));
    const Ref<Node>& dragNode = gesture.dragged.GetNode();
    // Scrolling that starts on a button must not click it. A node that handles both, such as a
    // slider, keeps its press.
    if (dragNode && dragNode != gesture.pressed.GetNode()) CancelPress();
    gesture.dragged.Send(&IDragHandler::OnBeginDrag, event);
  }
  gesture.dragged.Send(&IDragHandler::OnDrag, event);
}

void Release(Vec2 position) {
  Move(position);
  // Taken out before any handler runs, so that a `CancelPress` from within one finds no press and
  // sends no second `OnPointerUp`.
  const Gesture ended = std::exchange(gesture, {});
  // Decided before `OnPointerUp`, whose handlers may change what lies under the pointer. A
  // cancelled press has no node left and so cannot click.
  const bool isClick = ended.pressed.GetNode() && TapTarget(position) == ended.pressed.GetNode();
  ended.pressed.Send(&IPressHandler::OnPointerUp, ended.event, true);
  if (isClick) ended.pressed.Send(&IPressHandler::OnPointerClick, ended.event);
  ended.dragged.Send(&IDragHandler::OnEndDrag, ended.event, true);
}

void Dispatch(const HostEvent& event) {
  switch (event.type) {
    case EHostEvent::PointerDown: return Press(event.position);
    case EHostEvent::PointerMove:
      if (gesture.hit.GetLifeline()) Move(event.position);
      return;
    case EHostEvent::PointerUp: return Release(event.position);
    case EHostEvent::Wheel:
      return HandlerSet<IWheelHandler>(FindHandlerNode<IWheelHandler>(HitTest(event.position)))
          .Send(&IWheelHandler::OnWheel, event.wheel);
    default:
      if (const Ref<InputField> field = InputField::Focused()) field->HandleEvent(event);
  }
}

}  // namespace

void CancelPress() {
  // Emptying the set first also keeps `Release` from sending a second `OnPointerUp` or a click.
  std::exchange(gesture.pressed, {}).Send(&IPressHandler::OnPointerUp, gesture.event, true);
}

void DispatchInput() {
  for (const HostEvent& event : Input::Events()) Dispatch(event);
}

void UpdateLayout() {
  // The order matters: fitted canvases give the layouts their space, and scrolling needs the
  // content sizes that the layouts produce.
  Canvas::FitAll();
  RectTransform::RebuildStaleLayouts();
  ScrollView::AdvanceAll();
  // Scrolling may have bound cells to other records.
  RectTransform::RebuildStaleLayouts();
}

void Reset() {
  gesture = {};
  Text::SetLocalizer(nullptr);
}

}  // namespace Velmora::Ui
