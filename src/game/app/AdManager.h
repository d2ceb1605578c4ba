// Rewarded ads.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

// TODO(#13): loading and showing them.
class AdManager : public SceneSingleton<AdManager> {
 public:
  void Initialize() {}
};

}  // namespace Lumaris
