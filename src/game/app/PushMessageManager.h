// Push messages: the device's token, topics and local notifications.
#pragma once

#include <string>

#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

// TODO(#13): the push service.
class PushMessageManager : public SceneSingleton<PushMessageManager> {
 public:
  void Initialize() {}
  void UpdatePushStatus(bool normal, bool night) {}
  void UpdateSubscribeStatus() {}
  /// Deletes the device's push token, and cancels every pending local notification.
  Task<> Unregister() { return {}; }

  /// Empty until the push service has given one.
  std::string Token;
};

}  // namespace Lumaris
