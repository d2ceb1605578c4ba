// The object that the master has every client of the room create, as the signal to build the match.
#pragma once

#include "game/Namespace.h"

namespace Lumaris {

class RelayMatch3Starter {
 public:
  static constexpr const char* TemplateName = "RelayMatch3Starter";

  /// Starts the match the first time, unless this client is on its way back into the room.
  static void OnNetworkInstantiate();

  /// It has fired for the current match.
  static inline bool Instantiated = false;
};

}  // namespace Lumaris
