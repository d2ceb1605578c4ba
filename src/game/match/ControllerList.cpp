/*
 * Takes the added controllers through start, stop and teardown in order of addition.
 */
#include "game/match/ControllerList.h"

#include <utility>

namespace Lumaris {

void ControllerList::Init(int groupId, bool rejoin) {
  for (const Entry& entry : _entries) entry.controller->Init(groupId, rejoin);
  for (const Entry& entry : _entries) entry.controller->OnCreate(rejoin);
}

void ControllerList::StopGameByMapTool() {
  for (const Entry& entry : _entries) entry.controller->StopGameByMapTool();
}

void ControllerList::Dispose() {
  // The list is emptied first, so a call made during the teardown finds nothing to dispose twice.
  for (Entry& entry : std::exchange(_entries, {})) {
    // A scene controller goes with its node, so without the node its raw pointer must not be used.
    if (!entry.plain && !entry.node) continue;
    entry.controller->Dispose();
    entry.plain.reset();
    if (entry.node) entry.node->Destroy();
  }
}

}  // namespace Lumaris
