// What the game asks of the services that carry an invitation link out and in.
#pragma once

#include <functional>
#include <string>

#include "engine/lifetime/Signal.h"

namespace Velmora {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void ShareUrl(const std::string& url, const std::string& subject) = 0;
};

class InviteLinkService {
 public:
  enum class EDependencyStatus { Available, Missing, Disabled, UpdateRequired };

  virtual ~InviteLinkService() = default;

  /// Of the runtime behind the service. `done` comes on the main loop, as do the links.
  virtual void CheckAndFixDependencies(std::function<void(EDependencyStatus)> done) = 0;
  /// The link that opened the app waits for the first listener.
  virtual Subscription Listen(Ref<Owner> owner, std::function<void(const std::string&)> onLink) = 0;
};

}  // namespace Velmora
