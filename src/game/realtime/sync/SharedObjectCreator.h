// Hands out shared ids: counter + (actor + 1) * 10000, with a counter from 1 to 9999 for each
// board and object group.
#pragma once

#include <vector>

#include "game/realtime/sync/SharedObjectType.h"

namespace Lumaris::SharedObjectCreator {

/// The size of one actor's block of ids.
inline constexpr int MaxSharedObjectCount = 10000;

/// Starts every counter over.
void Clear();

int GenerateSharedId(int groupId, ESharedObjectGroup sharedGroup);
/// One new id for each board, by group id. A fresh list each time, so that no earlier caller's
/// ids change under it.
std::vector<int> GenerateSharedIdsByGroup(ESharedObjectGroup sharedGroup);
/// Whether the id is of the board's own block, as every object made for that board is.
bool IsOfGroup(int groupId, int sharedId);
/// Follows the master's counter, so that this client can go on from there if it takes over.
/// The id itself tells whose counter it came from.
void UpdateSharedId(ESharedObjectGroup sharedGroup, int sharedId);

}  // namespace Lumaris::SharedObjectCreator
