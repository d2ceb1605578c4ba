// The lobby's way of hearing the event bus: `Listen` when a widget becomes active, and
// `StopListening` when it becomes inactive.
#pragma once

#include <initializer_list>

#include "game/Namespace.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/ObserverManager.h"

namespace Lumaris {

class BusListener : public ObserverManager::IReceiver {
 protected:
  void Listen(std::initializer_list<EObserverKey> keys) {
    for (const EObserverKey key : keys) ObserverManager::Instance()->Register(this, key);
  }

  void StopListening() { ObserverManager::Instance()->Unregister(this); }
};

}  // namespace Lumaris
