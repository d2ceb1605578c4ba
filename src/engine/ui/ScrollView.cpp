/*
 * Turns drags, wheel notches and leftover speed into moves of the content's anchored position. A
 * drag sets the position directly, while the wheel only stores travel that `AdvanceAll` spends
 * frame by frame through `Advance` and `Coast`. `Overshoot` is the common measure of how far the
 * content lies past an end, used for clamping, stretching and springing back. `ReportChange`
 * closes the frame for a view: it notes the position from which a drag's speed is measured next,
 * and emits the signal if the bounds differ.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Ui.h"

namespace Velmora {
namespace {

/// The share of its speed that coasting content has left after a second.
constexpr float SpeedKeptPerSecond = 0.135f;
/// Units a second.
constexpr float RestingSpeed = 5;
/// Per second: how stiffly overdrawn content returns, how soon the measured speed follows the
/// pointer, and how soon the content follows the wheel.
constexpr float SpringRate = 20;
constexpr float SpeedTrackingRate = 20;
constexpr float WheelRate = 18;
/// How far overdrawn content follows the pointer at first.
constexpr float StretchShare = 0.55f;
constexpr float UnitsPerNotch = 120;
/// Closer than this, in units, counts as there.
constexpr float Tolerance = 0.01f;
constexpr float SnapDistance = 0.25f;

// Joined in `OnAttach`. Entries that have become null are dropped at the start of `AdvanceAll`.
std::vector<Ref<ScrollView>> views;

/// Approaches `viewLength` however far the pointer goes.
float Stretch(float distance, float viewLength) {
  if (viewLength <= 0) return 0;
  // A pull of 100 in a view of 100 gives a share of 1 - 1 / 1.55, so the content moves about 35.5.
  const float share = 1 - 1 / (std::abs(distance) * StretchShare / viewLength + 1);
  return std::copysign(share * viewLength, distance);
}

// Exponential, so that two short frames cover as much as one long one. At rate 18, a frame of 1/60
// s covers about 26% of the way.
float ShareCovered(float rate, float seconds) { return 1 - std::exp(-rate * seconds); }

}  // namespace

void ScrollView::BindFields(Fields& fields) {
  BIND_OPTIONAL(_horizontal);
  // Naming only the horizontal direction thus turns the vertical one off; a view that scrolls both
  // ways must name both.
  _vertical = !_horizontal;
  BIND_OPTIONAL(_vertical);
  fields.Optional("elastic", _isElastic);
  // Only when named: a search by id could find the content of another view.
  if (fields.Element().Find("content")) BIND(_content);
}

void ScrollView::OnAttach() { views.emplace_back(this); }

void ScrollView::OnDisable() {
  _isDragging = false;
  StopMovement();
}

Ref<RectTransform> ScrollView::Content() const {
  // Looked up on demand and kept, and looked up again if the kept reference becomes null.
  if (!_content && OwnNode().ChildCount() > 0) _content = RectOf(OwnNode().Child(0));
  return _content;
}

void ScrollView::StopMovement() { _velocity = _wheelTravel = {0, 0}; }

Rect ScrollView::ContentBounds() const {
  const Rect view = OwnRect().LocalRect();
  const Ref<RectTransform> content = Content();
  if (!content) return view;
  const Vec2 size = content->Size() * content->GetNode()->LocalScale();
  const Vec2 padded = glm::max(size, view.Size());
  // The padding spreads around the pivot, so content shorter than the view rests at the side its
  // pivot names: at the top with a pivot of 1.
  const Vec2 min = Vec2(content->GetNode()->LocalPosition()) - padded * content->Pivot();
  return {min.x, min.y, padded.x, padded.y};
}

Vec2 ScrollView::Overshoot(Vec2 shift) const {
  const Rect view = OwnRect().LocalRect();
  const Rect bounds = ContentBounds();
  // The bounds are at least as large as the view, so at most one of the two terms is nonzero on an
  // axis. With a view of 0 to 100 and content of 0 to 300, a shift of 20 opens a gap at the low
  // end and gives -20.
  Vec2 back = glm::min(view.Min() - bounds.Min() - shift, 0.f) +
              glm::max(view.Max() - bounds.Max() - shift, 0.f);
  for (const int axis : {0, 1}) {
    if (!Scrolls(axis) || std::abs(back[axis]) < Tolerance) back[axis] = 0;
  }
  return back;
}

Vec2 ScrollView::NormalizedPosition() const {
  const Rect view = OwnRect().LocalRect();
  const Rect bounds = ContentBounds();
  const Vec2 hidden = bounds.Size() - view.Size();
  // With a view of 0 to 100 and content from -50 to 250, 50 of the 200 hidden units lie below,
  // which gives 0.25.
  Vec2 position = view.Min() - bounds.Min();
  for (const int axis : {0, 1}) {
    // Content that fits has no range, but the sign still tells which way it is overdrawn.
    if (hidden[axis] > Tolerance) position[axis] /= hidden[axis];
  }
  return position;
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
  for (const int axis : {0, 1}) {
    if (Scrolls(axis)) SetNormalized(axis, position[axis]);
  }
}

void ScrollView::SetNormalized(int axis, float value) {
  if (!Content()) return;
  // Content that has just been filled must have its new size before its range is measured.
  RectTransform::RebuildStaleLayouts();
  const Rect view = OwnRect().LocalRect();
  const Rect bounds = ContentBounds();
  Vec2 position = _content->AnchoredPosition();
  // Moves the low edge to `value` times the hidden length below the view's. For a view of 0 to 100
  // and content from -50 to 250, a value of 0.5 shifts by -50, to -100.
  position[axis] += (view.Min() - bounds.Min() - value * (bounds.Size() - view.Size()))[axis];
  _content->SetAnchoredPosition(position);
  _velocity[axis] = _wheelTravel[axis] = 0;
}

// Content that is still coasting stops under the pointer at the press, even if no drag follows.
void ScrollView::OnMayDrag(const PointerEvent&) { StopMovement(); }

bool ScrollView::WantsDrag(Vec2 direction) const {
  // The longer component decides, and a tie counts as vertical. A refusal lets `Ui` offer the drag
  // to a handler further up.
  return Scrolls(std::abs(direction.x) > std::abs(direction.y) ? 0 : 1);
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
  if (!IsActiveAndEnabled() || !Content()) return;
  StopMovement();
  _isDragging = true;
  _dragStart = Ui::ScreenToLocal(OwnNode(), event.position);
  _contentStart = _content->AnchoredPosition();
}

void ScrollView::OnDrag(const PointerEvent& event) {
  if (!_isDragging || !Content()) return;
  const Vec2 current = _content->AnchoredPosition();
  // Worked out from the start of the drag, not from the last event, so that the stretch below is
  // not applied on top of itself.
  Vec2 position = _contentStart + Ui::ScreenToLocal(OwnNode(), event.position) - _dragStart;
  // `back` leads inward, so adding it puts the content at its end, and subtracting the stretch
  // lets it out again by the damped amount.
  const Vec2 back = Overshoot(position - current);
  for (const int axis : {0, 1}) {
    position[axis] = Scrolls(axis) ? position[axis] + back[axis] : current[axis];
    if (_isElastic) position[axis] -= Stretch(back[axis], OwnRect().Size()[axis]);
  }
  _content->SetAnchoredPosition(position);
}

void ScrollView::OnEndDrag(const PointerEvent&) { _isDragging = false; }

void ScrollView::OnWheel(Vec2 notches) {
  if (_isDragging) return;
  _velocity = {0, 0};
  if (_vertical) _wheelTravel.y -= notches.y * UnitsPerNotch;
  // A view that scrolls only sideways also takes the ordinary wheel: one notch of y then asks for
  // 120 units along x.
  if (_horizontal) _wheelTravel.x += ((_vertical ? 0 : notches.y) - notches.x) * UnitsPerNotch;
}

void ScrollView::AdvanceAll() {
  std::erase_if(views, [](const Ref<ScrollView>& view) { return !view; });
  // By index and with a copied reference, because a listener of `ValueChanged` may attach another
  // view and make the vector grow.
  for (size_t i = 0; i < views.size(); ++i) {
    const Ref<ScrollView> view = views[i];
    if (!view || !view->ActiveInHierarchy() || !view->Content()) continue;
    if (view->Enabled()) view->Advance(Time::UnscaledDelta());
    view->ReportChange();
  }
}

void ScrollView::Advance(float seconds) {
  if (seconds <= 0) return;
  if (_isDragging) {
    // The speed is smoothed over several frames and falls while the pointer rests, so holding
    // still before letting go leaves hardly any throw.
    const Vec2 speed = (_content->AnchoredPosition() - _lastPosition) / seconds;
    _velocity = glm::mix(_velocity, speed, ShareCovered(SpeedTrackingRate, seconds));
    return;
  }
  for (const int axis : {0, 1}) {
    if (!Scrolls(axis)) continue;
    Vec2 shift{};
    shift[axis] = Coast(axis, seconds);
    // Only a throw carries past the ends.
    if (!_isElastic || _wheelTravel[axis] != 0) {
      const float back = Overshoot(shift)[axis];
      shift[axis] += back;
      // Dropping the rest of the movement keeps it from pressing against the end in later frames.
      if (back != 0) _velocity[axis] = _wheelTravel[axis] = 0;
    }
    if (shift[axis] != 0) _content->SetAnchoredPosition(_content->AnchoredPosition() + shift);
  }
}

float ScrollView::Coast(int axis, float seconds) {
  float& velocity = _velocity[axis];
  if (float& travel = _wheelTravel[axis]; travel != 0) {
    // The easing alone would never arrive, so the last quarter unit is taken whole and the travel
    // becomes exactly zero. Of 120 units, a frame of 1/60 s covers about 31.
    const bool isLastStep = std::abs(travel) < SnapDistance;
    const float step = isLastStep ? travel : travel * ShareCovered(WheelRate, seconds);
    travel -= step;
    return step;
  }

  const float back = Overshoot({0, 0})[axis];
  if (back == 0) {
    // A speed of 1000 is 135 a second later, whatever the frame rate.
    velocity *= std::pow(SpeedKeptPerSecond, seconds);
    if (std::abs(velocity) < RestingSpeed) velocity = 0;
    return velocity * seconds;
  }

  // A critically damped spring, solved exactly so that a long frame cannot upset it.
  const float decay = std::exp(-SpringRate * seconds);
  // With `back` at -100, no speed and 0.05 s, `push` is 100, `remaining` about -73.6 and the move
  // about -26.4.
  const float push = (velocity - SpringRate * back) * seconds;
  const float remaining = (back - push) * decay;
  velocity = (velocity - SpringRate * push) * decay;
  // A changed sign means that the content would pass its end, so it then lands on the end and
  // stops there.
  if (std::abs(remaining) >= SnapDistance && remaining * back > 0) return back - remaining;
  velocity = 0;
  return back;
}

void ScrollView::ReportChange() {
  const Rect bounds = ContentBounds();
  const Rect view = OwnRect().LocalRect();
  _lastPosition = _content->AnchoredPosition();
  // The view is compared too, since resizing it changes the normalized position of content that
  // has not moved.
  if (bounds == _lastBounds && view == _lastView) return;
  _lastBounds = bounds;
  _lastView = view;
  ValueChanged.Emit(NormalizedPosition());
}

}  // namespace Velmora
