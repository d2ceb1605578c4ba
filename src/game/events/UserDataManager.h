// What the client itself remembers of the session and of the last match.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/Singleton.h"

namespace Lumaris {

// TODO(#5): the rest of the session's data.
class UserDataManager : public Singleton<UserDataManager> {
 public:
  void Initialize() {}

  // On the local board, in the running match.
  int GalaxyPowerMergedCount = 0;
  int ShuffledCount = 0;
};

}  // namespace Lumaris
