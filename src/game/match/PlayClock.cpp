/*
 * Reads play time from the board's skill controller and waits by comparing it with a fixed end, so
 * a pause of that clock postpones the end by its own length.
 */
#include "game/match/PlayClock.h"

#include "engine/Time.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris {

double PlayClock::Now(int groupId) {
  const Ref<Match3BlockSkillController> skills = Match3::Skills[groupId];
  return skills ? skills->PlayTime() : Time::Now();
}

Task<bool> PlayClock::Delay(int groupId, double seconds) {
  const double end = Now(groupId) + seconds;
  return TaskExtension::WaitUntil([groupId, end] { return Now(groupId) >= end; });
}

Task<bool> PlayClock::DelayMs(int groupId, int milliseconds) {
  // Dividing by a double keeps fractions: 250 becomes 0.25, not 0.
  return Delay(groupId, milliseconds / 1000.0);
}

}  // namespace Lumaris
