// The rejoin text that the clock and sleep skills share: "<id>," for each sleeping enemy.
#pragma once

#include <string>

#include "game/combat/enemies/EnemyObject.h"

namespace Lumaris {

namespace Sleepers {

bool IsAsleep(const Ref<EnemyObject>& enemy);
std::string ToRejoinData(int groupId);
/// Those that the text names and the board has.
EnemyList FromRejoinData(int groupId, const std::string& text);

}  // namespace Sleepers

}  // namespace Lumaris
