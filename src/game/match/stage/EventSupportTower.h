// The skill that gray blocks carry during the support-tower event.
#pragma once

#include "game/skills/EBlockSkillType.h"

namespace Lumaris::EventSupportTower {

/// Takes it from the event that is running now.
void InitEventSkillType();
EBlockSkillType GetSupportSkillType();

}  // namespace Lumaris::EventSupportTower
