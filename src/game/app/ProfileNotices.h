// What the program found wrong with the profile's files before the game could say so: noted while
// the client is wired up, and shown as alerts once the boot can show popups.
#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris::ProfileNotices {

/// `contentsKey` is a locale key. The same one is noted once.
void Add(std::string contentsKey);
/// Shows each noted alert in turn, and ends when the last has closed. Each is shown once.
Task<> ShowPending();

}  // namespace Lumaris::ProfileNotices
