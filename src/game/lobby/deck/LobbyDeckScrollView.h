// The deck tab's list of skills.
#pragma once

#include "engine/scene/Component.h"
#include "game/Namespace.h"

namespace Lumaris {

// TODO(#11): the list.
class LobbyDeckScrollView : public Component {
 public:
  /// Hides the extra buttons of every skill item.
  void TurnOffExtraContainer() {}
};

}  // namespace Lumaris
