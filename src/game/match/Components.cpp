/*
 * Enters the match's scene components, from the board to its controller, pool and two-player flow,
 * in the engine's component table.
 */
#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Controller.h"
#include "game/match/Match3Pool.h"
#include "game/match/flow/Match3PvP.h"

namespace Lumaris {

void RegisterMatchComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(Match3);
  REGISTER_COMPONENT(Match3Controller);
  REGISTER_COMPONENT(Match3Pool);
  REGISTER_COMPONENT(Match3PvP);
}

}  // namespace Lumaris
