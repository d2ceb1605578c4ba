// The shop tab.
// TODO(#11): the shop.
#pragma once

#include "game/lobby/LobbyViewBase.h"

namespace Lumaris {

class LobbyShop : public LobbyViewBase {
 public:
  enum class Goods { Premium, Limited, Daily, Royal, Dia, Gold, Cancellation };

  void ScrollTo(Goods target, float seconds) {}
};

}  // namespace Lumaris
