// The analytics events along the way into a two-player match and out of it.
/// "friends" is sent as "lobby_battle_friends", or as "lobby_co_op_friends" in co-op.
#pragma once

#include <string_view>

#include "game/Namespace.h"

namespace Lumaris {

void LogMatchStep(std::string_view step);

}  // namespace Lumaris
