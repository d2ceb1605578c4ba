// The switch item, which exchanges two blocks anywhere on the board.
#pragma once

#include <functional>

#include "engine/lifetime/Ref.h"
#include "engine/tasks/Task.h"
#include "game/match/board/BlockData.h"

namespace Lumaris {

class BlockObject;

namespace Match3SwitchManager {

bool IsSwitchable(const BlockDataPtr& data);
/// The views pass each other on two arcs. It does not call back if the match ends first.
Task<> Switch(Ref<BlockObject> lhs, Ref<BlockObject> rhs, std::function<void()> callback);

}  // namespace Match3SwitchManager
}  // namespace Lumaris
