// Something that can be lifted above the tower info's dimming.
#pragma once

#include "game/Namespace.h"

namespace Lumaris {

class ITowerInfoFocusable {
 public:
  virtual void SetTowerInfoFocus() = 0;
  virtual void ReleaseTowerInfoFocus() = 0;

 protected:
  ~ITowerInfoFocusable() = default;
};

}  // namespace Lumaris
