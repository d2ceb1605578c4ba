// The base of every popup.
#pragma once

#include "engine/scene/Component.h"
#include "game/Namespace.h"

namespace Lumaris {

// TODO(#5): opening, closing and results.
class PopupBase : public Component {
 public:
  bool PopupClosableByBackButton() const { return true; }
};

}  // namespace Lumaris
