/*
 * Keeps one skill type for the whole program, which InitEventSkillType reads from the first
 * support-tower event it is given; until then the getter answers None.
 */
#include "game/match/stage/EventSupportTower.h"

#include "base/Enum.h"
#include "base/Log.h"
#include "game/data/statics/Statics.h"

namespace Lumaris::EventSupportTower {
namespace {

EBlockSkillType _eventSkillType = EBlockSkillType::None;

}  // namespace

void InitEventSkillType() {
  const auto events = Statics::Instance()->GetEnableEventsByType(
      StaticEvents::EventType::SupportTower, true, false, false);
  if (events.empty()) Log::Error("Event is NOT set");
  const int number = events.empty() ? 0 : events.front()->SubType;
  // A subtype that matches no skill becomes None.
  _eventSkillType = EnumFromInt<EBlockSkillType>(number).value_or(EBlockSkillType::None);
}

EBlockSkillType GetSupportSkillType() { return _eventSkillType; }

}  // namespace Lumaris::EventSupportTower
