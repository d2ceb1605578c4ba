/*
 * Runs an anchor from launch through flight and landing to the end of its time. Place drives the
 * steps and subclasses change them through the virtual hooks; Live then waits out the duration and
 * calls Remove, which others may call sooner.
 */
#include "game/combat/anchors/TimedAnchor.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/PlayClock.h"

namespace Lumaris {

Task<> TimedAnchor::Place(int srcBlockId, Vec3 src, Vec3 dst, float duration, bool byRejoinData) {
  SrcBlockId = srcBlockId;
  _duration = duration;
  OnLaunch(dst);
  if (!byRejoinData && !co_await Fly(src, dst)) co_return;

  // Taken after the flight, so that flying uses up none of the duration.
  _createdTime = PlayClock::Now(GroupId);
  _lifetime = Live();
  if (Settle()) OnSettled(dst);
}

Task<> TimedAnchor::Live() {
  // Its time stands while the match is paused, as the enemies that it waits for do.
  const bool isCut = co_await PlayClock::DelayMs(GroupId, ToLifetimeMs(_duration));
  // A wait that is cut skips OnRemove and the removal animation.
  if (!isCut) co_return Remove();
  LeaveRoad();
  ReturnToPool();
}

void TimedAnchor::Remove() {
  // Stops the wait, so that an early removal is not followed by a second one from Live.
  _lifetime.Stop();
  OnRemove();
  PlayRemoval(RemovalMs());
}

std::string TimedAnchor::RemainingTimeText() const {
  // Created at 10 for 5 seconds, it gives "2.50" at 12.5 and "0.00" at 16.
  const double left = _createdTime + _duration - PlayClock::Now(GroupId);
  return FormatNumber(std::max(left, 0.0), "0.00");
}

void TimedAnchor::OnLaunch(Vec3) {
  PlayState("create");
  // Undoes the turn that OnSettled gave a pooled object in its last use.
  OwnNode().SetRotation(0);
}

Task<bool> TimedAnchor::Fly(Vec3 src, Vec3 dst) {
  PlaceOnRoadOf(GroupId, {Vec2(src), FlightDepth});
  return Move(src, {Vec2(dst), FlightDepth}, MovingSpeed);
}

void TimedAnchor::OnSettled(Vec3 dst) {
  RotateByLine(dst);
  PlayState("idle");
  WatchArea();
}

void TimedAnchor::WatchArea() {
  RunCollisionCheck(ECollisionMethodType::NotifyInAndOut,
                    ECollisionCheckWay::TargetRectOverlapsAnchorRect, {SizeWidth, SizeHeight});
}

int TimedAnchor::ToLifetimeMs(float seconds) const { return CeilToInt(seconds * 1000); }

void DamagingAnchor::Create(int srcBlockId, Vec3 src, Vec3 dst, int damage, int criticalRatio,
                            float duration, bool byRejoinData) {
  _damage = damage;
  _criticalRatio = criticalRatio;
  Place(srcBlockId, src, dst, duration, byRejoinData);
}

std::string DamagingAnchor::GetOwnRejoinData() const {
  return fmt::format("{}:{}:{}", _damage, _criticalRatio, RemainingTimeText());
}

void DamagingAnchor::Restore(Vec3 position, const RejoinFields& fields) {
  // The time left becomes the new duration, counted from now.
  Create(SrcBlockId, {}, position, DamageIn(fields[0]), CriticalRatioIn(fields[1]),
         SecondsIn(fields[2]), true);
}

}  // namespace Lumaris
