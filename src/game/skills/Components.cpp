/*
 * Enters the skills' line tracers in the engine's component table, so that each is registered from
 * one place.
 */
#include "game/Components.h"
#include "engine/assets/ComponentTable.h"
#include "game/skills/tracers/LineTracers.h"

namespace Lumaris {

void RegisterSkillsComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(LineTracerSnowBall);
  REGISTER_COMPONENT(LineTracerStorm);
  REGISTER_COMPONENT(LineTracerSuicideBomb);
  REGISTER_COMPONENT(LineTracerWave);
}

}  // namespace Lumaris
