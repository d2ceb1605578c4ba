/*
 * Moves every running tween by the frame's time and turns its elapsed time into a pose. AdvanceAll
 * feeds Seek, which takes off the delay, finds the round and passes the time within it to Pose.
 * There a leaf calls its pose function, while a sequence seeks its parts, each with its own start
 * subtracted. End only marks a tween as over, and the next AdvanceAll drops it from the shared
 * list. An inserted tween leaves that list as well, and from then on its parent moves it.
 */
#include "engine/tween/TweenState.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/Time.h"

namespace Velmora {
namespace {

// Sums of frame times fall a hair short of the round numbers that they stand for.
constexpr double Tolerance = 1e-5;
// Lies before any start of zero or more, so posing here counts as going back and rewinds the
// parts.
constexpr double BeforeStart = -1;

std::vector<std::shared_ptr<TweenState>>& Running() {
  static auto* running = new std::vector<std::shared_ptr<TweenState>>;
  return *running;
}

}  // namespace

void TweenState::Callback::Run() const {
  if (owner && function) InvokeFor(*owner, function);
}

std::shared_ptr<TweenState> TweenState::Start(Ref<Owner> target, float seconds,
                                              std::function<void(float)> pose) {
  auto tween = std::make_shared<TweenState>();
  tween->seconds = seconds > 0 ? seconds : 0;
  tween->_pose = std::move(pose);
  tween->target = std::move(target);
  if (tween->target) {
    tween->target->Attach(tween);
    Running().push_back(tween);
  } else {
    tween->End(true);
  }
  return tween;
}

void TweenState::AdvanceAll() {
  auto& running = Running();
  // Tweens that callbacks start meanwhile first move in the next frame.
  for (size_t i = 0, count = running.size(); i < count; ++i) {
    TweenState& tween = *running[i];
    if (tween._hasEnded || tween._isPart || tween.isPaused) continue;
    tween._elapsed += tween.ignoresTimeScale ? Time::UnscaledDelta() : Time::Delta();
    tween.Seek(tween._elapsed);
  }
  std::erase_if(running, [](const auto& tween) { return tween->_hasEnded || tween->_isPart; });
}

void TweenState::KillAll() {
  for (const auto& tween : std::exchange(Running(), {})) tween->Stop();
}

double TweenState::TotalSeconds() const { return delay + seconds * std::max(loops, 1); }

void TweenState::Complete() {
  if (_isPart) return;
  // A callback may drop the last other reference while Seek is still at work.
  const auto self = shared_from_this();
  // An endless tween is never done in Seek, so it gets one loop and with it an end to jump to.
  loops = std::max(loops, 1);
  Seek(TotalSeconds());
}

void TweenState::Insert(double start, std::shared_ptr<TweenState> child) {
  if (_hasEnded) return child->Stop();
  child->_isPart = true;
  child->loops = std::max(child->loops, 1);
  seconds = std::max(seconds, start + child->TotalSeconds());
  // Parts stay sorted by start, and one with an equal start goes behind those already there.
  _parts.insert(std::ranges::upper_bound(_parts, start, {}, &Part::start), {start, child});
}

Task<bool> TweenState::Ending() {
  if (!_ending) _ending.emplace();
  if (_hasEnded) _ending->Set(_wasKilled);
  return _ending->GetTask();
}

void TweenState::Seek(double time) {
  time -= delay;
  // Once begun, times before the start do pass, which lets a sequence going back return its parts
  // to their first pose.
  if (_hasEnded || (time < -Tolerance && !_hasBegun)) return;
  const bool isDone = loops > 0 && time >= seconds * loops - Tolerance;
  if (isDone && _isAtEnd) return;
  _hasBegun = true;
  _isAtEnd = isDone;

  int round = seconds > 0 ? std::max(FloorToInt(time / seconds), 0) : 0;
  if (isDone) round = loops - 1;
  const auto runsBack = [this](int index) { return loopKind == ELoop::Yoyo && index % 2 == 1; };
  // A long frame can jump past the end of a round, so the parts are first brought to where that
  // round finishes.
  if (round > _round) {
    PoseParts(runsBack(_round) ? 0 : seconds);
    if (loopKind == ELoop::Restart) PoseParts(BeforeStart);
  }
  _round = round;
  const double within = isDone ? seconds : time - round * seconds;
  // With Yoyo and 2 seconds a round, time 2.5 is round 1 with 0.5 within it, posed at 1.5.
  Pose(runsBack(round) ? seconds - within : within, isDone);

  if (!_hasEnded) onUpdate.Run();
  if (!isDone || _hasEnded) return;
  // A finished part is not ended, as its parent may seek it again in another round. It ends along
  // with the parent.
  if (!_isPart) End(false);
  onComplete.Run();
}

void TweenState::Pose(double time, bool isDone) {
  if (!_pose) return PoseParts(time);
  if (_hasEnded) return;
  const float progress = seconds > 0 ? Clamp01(static_cast<float>(time / seconds)) : isDone;
  const float eased = easeCurve.IsEmpty() ? Ease(ease, progress) : easeCurve.Evaluate(progress);
  InvokeFor(*target, [&] { _pose(eased); });
}

// Going back, the earliest part must have the last word on a value that several move.
void TweenState::PoseParts(double time) {
  const bool goesBack = time < std::exchange(_posedAt, time);
  for (size_t i = 0; i < _parts.size() && !_hasEnded; ++i) {
    // This is a copy because a callback run by Seek may insert parts and move the vector's
    // storage.
    const Part part = _parts[goesBack ? _parts.size() - 1 - i : i];
    if (goesBack || time >= part.start - Tolerance) part.tween->Seek(time - part.start);
  }
}

void TweenState::End(bool killed) {
  if (std::exchange(_hasEnded, true)) return;
  const auto self = shared_from_this();
  _wasKilled = killed;
  if (target) target->Detach(this);
  for (const Part& part : _parts) part.tween->End(killed);
  if (_ending) _ending->Set(killed);
}

}  // namespace Velmora
