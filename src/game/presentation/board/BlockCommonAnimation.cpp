/*
 * Plays the small motions of a block's picture by moving this component's own node along keyed
 * curves. Hint, Spring and Shake are routines that advance a progress from 0 to 1 by frame time
 * over their duration, sample a curve and wait for the next frame. They share _activeRoutine, so
 * one runs at a time: a hint or a spring replaces what runs, while a shake gives way to it. Clear,
 * also called on disabling, stops the routine and restores the rest pose.
 */
#include "game/presentation/board/BlockCommonAnimation.h"

#include <cmath>
#include <span>

#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "game/framework/util/Bezier.h"
#include "game/match/Match3Config.h"
#include "game/presentation/board/BoardViewUtil.h"

namespace Lumaris {
namespace {

// Keys of time and value.
constexpr Vec2 HintKeys[] = {{0, 0},      {0.125f, 10},    {1.f / 3, 3},
                             {0.625f, 7}, {0.7692308f, 0}, {1, 0}};
constexpr Vec2 SpringKeys[] = {{0, 0},     {0.1f, -10},     {0.2666667f, 3},
                               {0.5f, -1}, {0.5714286f, 0}, {0.8f, 0}};
constexpr Vec2 SquashKeys[] = {{0, 1}, {0.1f, 1.1f}, {0.2666667f, 1}, {0.8f, 1}};
constexpr Vec2 ShakeKeys[] = {{0, 0}, {0.2f, 15}, {0.6f, 0}};

/// A block that lands diagonally swings about a point this far below its centre.
constexpr float SwingRadius = 30;
constexpr float MixedSymbolScale = 0.6f;

/// Flat at both ends; in between, the mean of the slopes on either side.
float Tangent(std::span<const Vec2> keys, size_t i) {
  if (i == 0 || i + 1 == keys.size()) return 0;
  const Vec2 before = keys[i] - keys[i - 1];
  const Vec2 after = keys[i + 1] - keys[i];
  return (before.y / before.x + after.y / after.x) / 2;
}

// Turns each pair of keys into a cubic Bezier whose inner points lie a third of the span along the
// tangents. For ShakeKeys at 0.1, the tangent at the second key is (75 - 37.5) / 2 = 18.75, so the
// points are 0, 0, 13.75 and 15, and the result is about 7.03. From the last key on, its value
// holds.
float Sample(std::span<const Vec2> keys, float time) {
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time >= keys[i].x) continue;
    const float span = keys[i].x - keys[i - 1].x;
    return Bezier::Bezier3(keys[i - 1].y, keys[i - 1].y + Tangent(keys, i - 1) * span / 3,
                           keys[i].y - Tangent(keys, i) * span / 3, keys[i].y,
                           (time - keys[i - 1].x) / span);
  }
  return keys.back().y;
}

}  // namespace

// Works on the node it is given, not on its own. Earlier tweens are killed first, so that a mix
// that turns round halfway does not pull the scale both ways.
void BlockCommonAnimation::AnimateSkillSymbolMix(Ref<Node> symbol, bool show) {
  KillTweens(symbol);
  BoardViewUtil::TurnTo(symbol, 360, SkillSymbolMixTime);
  TweenScale(symbol, show ? MixedSymbolScale : 0, SkillSymbolMixTime);
}

void BlockCommonAnimation::DisplayHint(EDirection direction) {
  Clear();
  _activeRoutine = Hint(direction);
}

void BlockCommonAnimation::DisplaySpring(EDirection direction) {
  // A new landing restarts the spring: two at once would fight over the picture.
  Clear();
  _activeRoutine = Spring(direction);
}

void BlockCommonAnimation::DisplayNotAbleToSwap(EDirection direction) {
  if (!_activeRoutine.IsRunning()) _activeRoutine = Shake(direction);
}

// A stopped routine never reaches the Rest at its own end, so the pose is restored here.
void BlockCommonAnimation::Clear() {
  _activeRoutine.Stop();
  Rest();
}

void BlockCommonAnimation::Rest() {
  OwnNode().SetLocalPosition({0, 0, 0});
  OwnNode().SetLocalRotation(0);
  OwnNode().SetLocalScale(1);
}

// One endless nudge, as the curve rests at zero before each turn ends. Hints join side neighbours.
Routine BlockCommonAnimation::Hint(EDirection direction) {
  const Vec2 way = EDirection4Util::ToVector2(direction);
  for (float t = 0;;) {
    // The remainder carries over, so 0.98 + 0.05 goes on at 0.03 and the rhythm does not drift.
    t = std::fmod(t + Time::SmoothDelta() / Match3Config::BlockHintAnimationTime, 1.f);
    OwnNode().SetLocalXY(way * Sample(HintKeys, t));
    co_await NextFrame();
  }
}

Routine BlockCommonAnimation::Spring(EDirection direction) {
  const bool swings = direction == EDirection::BottomRight || direction == EDirection::BottomLeft;
  // The last pass may sample past 1, where the curves hold their resting end values.
  for (float t = 0; t <= 1;) {
    t += Time::SmoothDelta() / Match3Config::BlockSlidingSpringTime;
    const float value = Sample(SpringKeys, t);
    if (swings) {
      const float degrees = direction == EDirection::BottomRight ? value : -value;
      OwnNode().SetLocalRotation(degrees);
      // Moves the picture along with its turn, so that the pivot stays put. At -10 degrees the
      // direction is about (0.174, 0.985), which gives an offset of about (5.2, -0.5).
      OwnNode().SetLocalXY((DirectionOf(90 + degrees) - Vec2(0, 1)) * SwingRadius);
    } else {
      OwnNode().SetLocalXY({0, value});
      OwnNode().SetLocalScale({Sample(SquashKeys, t), 1});
    }
    co_await NextFrame();
  }
  Rest();
}

Routine BlockCommonAnimation::Shake(EDirection direction) {
  const Vec2 way = EDirection4Util::ToVector2(direction);
  for (float t = 0; t <= 1;) {
    t += Time::SmoothDelta() / Match3Config::BlockNotAbleToSwapTime;
    // The depth of -1 keeps the shaken picture in front of those at 0 until Rest puts it back.
    OwnNode().SetLocalPosition({way * Sample(ShakeKeys, t), -1});
    co_await NextFrame();
  }
  Rest();
}

}  // namespace Lumaris
