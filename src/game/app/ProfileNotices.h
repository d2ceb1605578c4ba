// What the program found wrong with the profile's files before the game could say so: noted while
// the client is wired up, and shown as alerts once the boot can show popups.
#pragma once

#include <string>
#include <string_view>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris::ProfileNotices {

/// `contentsKey` is a locale key. The same one is noted once a run.
void Add(std::string contentsKey);
/// Whether it was noted in this run.
bool WasNoted(std::string_view contentsKey);
/// Notes it, and shows it at once if the boot has begun to show what was noted.
void Tell(std::string contentsKey);
/// Forgets what was noted and shown, for a new run of the profile.
void Forget();
/// Shows each noted alert in turn, and ends when the last has closed. Each is shown once.
Task<> ShowPending();

}  // namespace Lumaris::ProfileNotices
