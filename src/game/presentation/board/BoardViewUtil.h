// What the views of a board share: how they are made, tinted and jolted.
#pragma once

#include <string_view>

#include "engine/scene/Node.h"
#include "game/Namespace.h"

namespace Lumaris::BoardViewUtil {

/// At once, so that a board is whole in the frame it is built and a refill never waits. A failure
/// is logged and answered with no node.
Ref<Node> InstantiateNode(std::string_view key, Ref<Node> parent);

template <typename View>
Ref<View> Instantiate(std::string_view key, Ref<Node> parent) {
  const Ref<Node> node = InstantiateNode(key, std::move(parent));
  return node ? node->GetComponent<View>() : nullptr;
}

/// The colour of a board's rim and road.
Color GetBoardColor(int groupId);
/// A skill's emblem is a shadow on a plain block, and white on a tower.
Color GetSymbolColor(int level);
/// The recoil of a shot.
void Punch(Ref<Node> node);
/// Turns to a local angle by the shorter way round.
void TurnTo(Ref<Node> node, float degrees, float seconds);

}  // namespace Lumaris::BoardViewUtil
