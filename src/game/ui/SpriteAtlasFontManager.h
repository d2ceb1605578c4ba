// The digit sprites that numbers are written with.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

// TODO(#8): the fonts and their pool.
class SpriteAtlasFontManager : public SceneSingleton<SpriteAtlasFontManager> {
 public:
  void Initialize() {}
};

}  // namespace Lumaris
