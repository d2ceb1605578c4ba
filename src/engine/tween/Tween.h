// Values that move over game time.
//
//   TweenScale(node, 1.2f, 0.3f).SetEase(EEase::OutBack).OnComplete(this, [this] { Settle(); });
//
// A tween belongs to its target and is killed with it. It reads its start value when it begins to
// move, eases with `OutQuad` unless told otherwise, and lands exactly on its end value.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Curve.h"

namespace Velmora {

class TweenState;

enum class ELoop { Restart, Yoyo };

/// A handle. Dropping it does not kill the tween, and an empty or ended one ignores every call.
class Tween {
 public:
  static constexpr int Forever = -1;

  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : _state(std::move(state)) {}

  Tween SetEase(EEase ease) const;
  /// `curve` maps progress from 0 to 1.
  Tween SetEase(Curve curve) const;
  Tween SetDelay(float seconds) const;
  Tween SetLoops(int count, ELoop kind = ELoop::Restart) const;
  Tween IgnoreTimeScale() const;

  // A callback runs only while its `owner` exists.
  Tween OnUpdate(Ref<Owner> owner, std::function<void()> callback) const;
  Tween OnComplete(Ref<Owner> owner, std::function<void()> callback) const;

  /// Neither completed nor killed.
  bool IsActive() const;
  /// Leaves the value where it is, without the completion callback. Allowed from inside.
  void Kill() const;
  /// Jumps to the end, with the completion callback.
  void Complete() const;
  void Pause() const;
  void Resume() const;

  /// `co_await tween` gives true if it was killed.
  Detail::TaskAwaiter<bool> operator co_await() const;

 protected:
  friend class Sequence;
  std::shared_ptr<TweenState> _state;
};

/// Tweens and callbacks on one time line. A tween handed to it runs only as part of it.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(Ref<Owner> target);

  Sequence Append(Tween tween) const;
  /// Starts together with what was appended last.
  Sequence Join(Tween tween) const;
  Sequence Insert(float atSeconds, Tween tween) const;
  Sequence AppendInterval(float seconds) const;
  /// The callback runs for the sequence's target.
  Sequence AppendCallback(std::function<void()> callback) const;
};

// Nodes. A move to a `Vec2` leaves z alone.
Tween TweenMove(Ref<Node> node, Vec3 to, float seconds);
Tween TweenMoveXY(Ref<Node> node, Vec2 to, float seconds);
Tween TweenLocalMove(Ref<Node> node, Vec3 to, float seconds);
Tween TweenLocalMoveXY(Ref<Node> node, Vec2 to, float seconds);
Tween TweenScale(Ref<Node> node, Vec2 to, float seconds);
Tween TweenScale(Ref<Node> node, float to, float seconds);
/// To a local angle, the whole way: 0 to 720 is two turns.
Tween TweenRotation(Ref<Node> node, float toDegrees, float seconds);
/// To a world position, in `jumps` arcs of `height`.
Tween TweenJump(Ref<Node> node, Vec3 to, float height, int jumps, float seconds);
/// Swings by up to `punch` around the present value, `vibrato` times a second, and ends where it
/// began. `elasticity` is how far it swings back past that value, from 0 to 1.
Tween TweenPunch(Ref<Node> node, EProperty property, Vec2 punch, float seconds, int vibrato = 10,
                 float elasticity = 1);

// Images, texts, sprites, canvas groups and rect transforms: see `EProperty`.
Tween TweenProperty(Ref<Component> target, EProperty property, PropertyValue to, float seconds);
Tween TweenColor(Ref<Component> target, Color to, float seconds);
Tween TweenAlpha(Ref<Component> target, float to, float seconds);
Tween TweenFill(Ref<Component> target, float to, float seconds);
Tween TweenSize(Ref<Component> target, Vec2 to, float seconds);
/// A widget's anchored position.
Tween TweenAnchoredPosition(Ref<Node> node, Vec2 to, float seconds);

/// Any number; `apply` runs for `target`.
Tween TweenValue(Ref<Owner> target, float from, float to, float seconds,
                 std::function<void(float)> apply);

// By target: a node's tweens are not its components'. An empty target is ignored.
void KillTweens(Ref<Owner> target);
void CompleteTweens(Ref<Owner> target);
void PauseTweens(Ref<Owner> target);
void ResumeTweens(Ref<Owner> target);
bool IsTweening(Ref<Owner> target);

/// For the engine.
void AdvanceTweens();
void KillAllTweens();

}  // namespace Velmora
