// A view that is shown and hidden as a whole.
#pragma once

#include "engine/scene/Component.h"

namespace Velmora {

class ViewBase : public Component {
 public:
  /// A view that hides the tab bar declares its own.
  static constexpr bool TabVisible = true;

  virtual void Show() { SetActive(true); }
  virtual void Hide() { SetActive(false); }
};

}  // namespace Velmora
