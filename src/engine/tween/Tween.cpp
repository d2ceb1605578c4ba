/*
 * Builds tweens and sequences, and passes calls on a handle to the `TweenState` that its copies
 * share. Most factories go through `FromPresent`, which wraps a reader and a pose function into
 * one function of progress for the state to call. Setters change the state and return the handle,
 * so calls chain and a factory can preset an ease that its caller may still replace. The functions
 * that take a target collect its tweens with `TweensOf` and apply the same handle methods to each.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Numbers.h"
#include "engine/tween/TweenState.h"

namespace Velmora {
namespace {

/// Overshooting eases pass 1, so only 1 itself is snapped.
template <typename T>
T Between(const T& from, const T& to, float progress) {
  return progress == 1 ? to : LerpUnclamped(from, to, progress);
}

/// Calls `pose(target, from, progress)`, with `from` read when the tween begins to move. The target
/// owns the tween, so the pointer to it is good whenever the tween runs.
template <typename Target, typename Read, typename Pose>
Tween FromPresent(const Ref<Target>& target, float seconds, Read read, Pose pose) {
  using Value = std::invoke_result_t<Read, Target&>;
  return Tween(TweenState::Start(
      target, seconds,
      [object = target.Get(), from = std::optional<Value>(), read, pose](float progress) mutable {
        // Read on the first call and kept in the closure, so later calls, including those of
        // further loops, start from the same value.
        if (!from) from = std::invoke(read, *object);
        pose(*object, *from, progress);
      }));
}

template <typename Value, typename Read, typename Write>
Tween TweenNode(const Ref<Node>& node, Read read, Write write, Value to, float seconds) {
  // `Value` is the type of `to`, not of what `read` returns. For `TweenMoveXY` the position that
  // was read is narrowed to a `Vec2` here, and the writer gets x and y only.
  return FromPresent(node, seconds, read, [write, to](Node& target, Value from, float progress) {
    std::invoke(write, target, Between(from, to, progress));
  });
}

template <typename Target>
auto ReadProperty(EProperty property) {
  return [property](Target& target) {
    const std::optional<PropertyValue> value = target.GetProperty(property);
    // A missing property is logged and the tween goes on from 0.
    if (!value) Log::Error("[Tween] The target has no such property");
    return value.value_or(PropertyValue(0));
  };
}

template <typename Target>
Tween TweenPropertyOf(const Ref<Target>& target, EProperty property, PropertyValue to,
                      float seconds) {
  return FromPresent(target, seconds, ReadProperty<Target>(property),
                     [property, to](Target& object, PropertyValue from, float progress) {
                       object.SetProperty(property, Between(from, to, progress));
                     });
}

std::vector<Tween> TweensOf(const Ref<Owner>& target) {
  std::vector<Tween> tweens;
  if (!target) return tweens;
  for (const auto& work : target->AttachedWork()) {
    // An owner's attached work also includes tasks, which the cast leaves out. The result is a
    // separate list of handles, so callers do not walk the owner's own list while they kill or
    // complete tweens.
    if (auto tween = std::dynamic_pointer_cast<TweenState>(work)) tweens.emplace_back(tween);
  }
  return tweens;
}

}  // namespace

Tween Tween::SetEase(EEase ease) const {
  if (_state) _state->ease = ease;
  return *this;
}

Tween Tween::SetEase(Curve curve) const {
  if (_state) _state->easeCurve = std::move(curve);
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (_state) _state->delay = seconds;
  return *this;
}

Tween Tween::SetLoops(int count, ELoop kind) const {
  if (!_state) return *this;
  // A count of 0 becomes one round; negative counts such as `Forever` are stored as they are.
  _state->loops = count == 0 ? 1 : count;
  _state->loopKind = kind;
  return *this;
}

Tween Tween::IgnoreTimeScale() const {
  if (_state) _state->ignoresTimeScale = true;
  return *this;
}

Tween Tween::OnUpdate(Ref<Owner> owner, std::function<void()> callback) const {
  // An ended tween takes no callback, so it does not hold on to whatever the callback captured.
  if (IsActive()) _state->onUpdate = {std::move(owner), std::move(callback)};
  return *this;
}

Tween Tween::OnComplete(Ref<Owner> owner, std::function<void()> callback) const {
  if (IsActive()) _state->onComplete = {std::move(owner), std::move(callback)};
  return *this;
}

bool Tween::IsActive() const { return _state && !_state->HasEnded(); }

void Tween::Kill() const {
  if (_state) _state->Stop();
}

void Tween::Complete() const {
  if (_state) _state->Complete();
}

void Tween::Pause() const {
  if (_state) _state->isPaused = true;
}

void Tween::Resume() const {
  if (_state) _state->isPaused = false;
}

Detail::TaskAwaiter<bool> Tween::operator co_await() const {
  return (_state ? _state->Ending() : Task<bool>()).operator co_await();
}

// Begins with length 0 and no pose function of its own; what is added later fills the time line.
Sequence::Sequence(Ref<Owner> target) : Tween(TweenState::Start(std::move(target), 0, nullptr)) {}

Sequence Sequence::Append(Tween tween) const {
  // Must come before `Join`, which inserts at `lastStart`. If the sequence is 0.5 seconds long,
  // this tween starts at 0.5, and so does one joined right after it.
  if (_state) _state->lastStart = _state->seconds;
  return Join(std::move(tween));
}

Sequence Sequence::Join(Tween tween) const {
  if (_state && tween._state) _state->Insert(_state->lastStart, tween._state);
  return *this;
}

Sequence Sequence::Insert(float atSeconds, Tween tween) const {
  if (_state && tween._state) _state->Insert(atSeconds, tween._state);
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (!_state) return *this;
  // Marks the start of the gap, before the length grows. With a length of 1 and an interval of
  // 0.5, a following `Join` starts at 1 and a following `Append` at 1.5. A negative interval adds
  // nothing.
  _state->lastStart = _state->seconds;
  _state->seconds += std::max(seconds, 0.f);
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
  if (!_state) return *this;
  // The callback becomes the completion of an empty sequence with the same target, so it takes a
  // place on the time line like any other tween.
  return Append(Sequence(_state->target).OnComplete(_state->target, std::move(callback)));
}

Tween TweenMove(Ref<Node> node, Vec3 to, float seconds) {
  return TweenNode(node, &Node::Position, &Node::SetPosition, to, seconds);
}

Tween TweenMoveXY(Ref<Node> node, Vec2 to, float seconds) {
  return TweenNode(node, &Node::Position, &Node::SetXY, to, seconds);
}

Tween TweenLocalMove(Ref<Node> node, Vec3 to, float seconds) {
  return TweenNode(node, &Node::LocalPosition, &Node::SetLocalPosition, to, seconds);
}

Tween TweenLocalMoveXY(Ref<Node> node, Vec2 to, float seconds) {
  return TweenNode(node, &Node::LocalPosition, &Node::SetLocalXY, to, seconds);
}

Tween TweenScale(Ref<Node> node, Vec2 to, float seconds) {
  const auto write = [](Node& target, Vec2 scale) { target.SetLocalScale(scale); };
  return TweenNode(node, &Node::LocalScale, write, to, seconds);
}

Tween TweenScale(Ref<Node> node, float to, float seconds) {
  return TweenScale(std::move(node), Vec2(to, to), seconds);
}

Tween TweenRotation(Ref<Node> node, float toDegrees, float seconds) {
  return TweenNode(node, &Node::LocalRotation, &Node::SetLocalRotation, toDegrees, seconds);
}

Tween TweenJump(Ref<Node> node, Vec3 to, float height, int jumps, float seconds) {
  const auto pose = [=](Node& target, Vec3 from, float progress) {
    // `phase` runs from 0 to 1 within each arc, and 4 * phase * (1 - phase) peaks at 1 halfway.
    // With two jumps, progress 0.25 gives phase 0.5 and the full height. At progress 1 the phase
    // is 0, so the node lands on `to` without any lift. Jump counts below 1 count as one.
    const float phase = std::fmod(progress * static_cast<float>(std::max(jumps, 1)), 1.f);
    target.SetPosition(Between(from, to, progress) + Vec3(0, 4 * height * phase * (1 - phase), 0));
  };
  // Keeps the arcs equally long; another ease set by the caller would stretch some and squeeze
  // others.
  return FromPresent(node, seconds, &Node::Position, pose).SetEase(EEase::Linear);
}

Tween TweenPunch(Ref<Node> node, EProperty property, Vec2 punch, float seconds, int vibrato,
                 float elasticity) {
  // At least two, since the fall-off below divides by `swings - 1`.
  const int swings = std::max(TruncateToInt(vibrato * seconds), 2);
  std::vector<Curve::Key> keys{{0, PropertyValue(0)}};
  for (int swing = 1; swing <= swings; ++swing) {
    // Falls evenly from 1 at the first swing to 0 at the last, which brings the value back to
    // where it began. Vibrato 10 over 0.5 seconds makes 5 swings; with elasticity 1 they reach 1,
    // -0.75, 0.5, -0.25 and 0 times `punch`. Elasticity scales only the even, backward swings.
    const float left = static_cast<float>(swings - swing) / static_cast<float>(swings - 1);
    const float reach = swing % 2 == 1 ? left : -left * Clamp01(elasticity);
    keys.push_back({static_cast<float>(swing) / static_cast<float>(swings),
                    PropertyValue(punch * reach, 0, 0), EEase::OutQuad});
  }
  const auto pose = [property, swing = Curve(std::move(keys))](Node& target, PropertyValue from,
                                                               float progress) {
    // The offset is added to the value read at the start, not to the present one, so it does not
    // pile up from call to call.
    target.SetProperty(property, from + swing.Sample(progress));
  };
  // The keys already ease each swing with `OutQuad`; the tween's own default ease on top would
  // bend their timing as well.
  return FromPresent(node, seconds, ReadProperty<Node>(property), pose).SetEase(EEase::Linear);
}

Tween TweenProperty(Ref<Component> target, EProperty property, PropertyValue to, float seconds) {
  return TweenPropertyOf(target, property, to, seconds);
}

Tween TweenColor(Ref<Component> target, Color to, float seconds) {
  return TweenPropertyOf(target, EProperty::Color, {to.r, to.g, to.b, to.a}, seconds);
}

Tween TweenAlpha(Ref<Component> target, float to, float seconds) {
  return TweenPropertyOf(target, EProperty::Alpha, PropertyValue(to), seconds);
}

Tween TweenFill(Ref<Component> target, float to, float seconds) {
  return TweenPropertyOf(target, EProperty::Fill, PropertyValue(to), seconds);
}

Tween TweenSize(Ref<Component> target, Vec2 to, float seconds) {
  return TweenPropertyOf(target, EProperty::Size, {to, 0, 0}, seconds);
}

Tween TweenAnchoredPosition(Ref<Node> node, Vec2 to, float seconds) {
  return TweenPropertyOf(node, EProperty::Position, {to, 0, 0}, seconds);
}

Tween TweenValue(Ref<Owner> target, float from, float to, float seconds,
                 std::function<void(float)> apply) {
  // Both ends are given, so nothing is read from the target. At progress 1 `apply` gets exactly
  // `to`.
  return Tween(TweenState::Start(std::move(target), seconds,
                                 [=](float progress) { apply(Between(from, to, progress)); }));
}

void KillTweens(Ref<Owner> target) { std::ranges::for_each(TweensOf(target), &Tween::Kill); }

void CompleteTweens(Ref<Owner> target) {
  std::ranges::for_each(TweensOf(target), &Tween::Complete);
}

void PauseTweens(Ref<Owner> target) { std::ranges::for_each(TweensOf(target), &Tween::Pause); }
void ResumeTweens(Ref<Owner> target) { std::ranges::for_each(TweensOf(target), &Tween::Resume); }
// Goes by what is attached and does not look at `isPaused`, so an attached tween counts even while
// it is paused.
bool IsTweening(Ref<Owner> target) { return !TweensOf(target).empty(); }

void AdvanceTweens() { TweenState::AdvanceAll(); }
void KillAllTweens() { TweenState::KillAll(); }

}  // namespace Velmora
