/*
 * Adds RelayServer to the engine's component table through one registration call.
 */
#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/realtime/RelayServer.h"

namespace Lumaris {

void RegisterRealtimeComponents() { REGISTER_COMPONENT(RelayServer); }

}  // namespace Lumaris
