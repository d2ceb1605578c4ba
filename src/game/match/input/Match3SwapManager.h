// Swaps two neighbouring cells, for the player, the computer opponent and the peer alike.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/match/board/BlockData.h"

namespace Lumaris::Match3SwapManager {

/// Does nothing if the cells cannot move or the board cannot pay. A swap that matches nothing is
/// undone by a second one with `isReturn`, which is never refused and never charged.
void Swap(int groupId, int oldIndex, int newIndex, bool isReturn = false);

// The peer's swap on its own board. A message that no board could have sent is logged and dropped.
void SwapByRpc(int oldIndex, int newIndex);
/// With the peer's board as it was before the swap, which a stable board 1 takes over first. The
/// peer's points, of which `earned` came from kills and bonuses, and the price of the move come
/// too; the copy shows what the owner's own word on them says instead, which follows every change.
void SwapByRpc(int oldIndex, int newIndex, int coin, std::vector<int> oldTypes,
               std::vector<uint8_t> oldLevels, std::vector<uint8_t> oldGalaxyPowers,
               std::vector<uint8_t> oldGauges, const std::vector<int>& randomTicks, int earned,
               int price);

/// One is a galaxy power block and the other a normal one.
bool IsMergeGalaxyPower(const BlockDataPtr& src, const BlockDataPtr& dst);
/// `rhs` is what lies on `newIndex`, and may be nothing.
bool IsSwappable(int groupId, const BlockDataPtr& lhs, const BlockDataPtr& rhs, int newIndex);
bool IsSwappableData(int groupId, const BlockData& data);

/// Moves only the view on `srcIndex`, onto the one on `dstIndex`.
void MoveBlock(int groupId, int srcIndex, int dstIndex, std::function<void()> callback);

}  // namespace Lumaris::Match3SwapManager
