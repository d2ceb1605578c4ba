// Push messages: the device's token, topics and local notifications.
#pragma once

#include <string>

#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

// TODO(#13): the push service.
class PushMessageManager : public SceneSingleton<PushMessageManager> {
 public:
  /// Empty until the push service has given one.
  std::string Token;
};

}  // namespace Lumaris
