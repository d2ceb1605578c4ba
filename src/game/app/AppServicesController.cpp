/*
 * Asks the link service at start to check its dependencies, and creates and initializes the link
 * receiver only from the answer.
 */
#include "game/app/AppServicesController.h"

#include "base/Enum.h"
#include "engine/lifetime/Guarded.h"
#include "platform/Platform.h"
#include "platform/links/LinkServices.h"

namespace Lumaris {

void AppServicesController::OnStart() {
  using EStatus = InviteLinkService::EDependencyStatus;
  // Any status other than Available is logged and ends here, with no retry and `_dynamicLinks`
  // left empty.
  const auto onChecked = [this](EStatus status) {
    if (status == EStatus::Available) return InitializeAppServices();
    Log::Error("[AppServices] The dependencies cannot be resolved: {}", status);
  };
  Platform::Require<InviteLinkService>().CheckAndFixDependencies(Guarded(this, onChecked));
}

void AppServicesController::InitializeAppServices() {
  _dynamicLinks = MakeOwned<InviteLinkReceiver>();
  _dynamicLinks->Init();
  Log::Info("[AppServices] Set up");
}

}  // namespace Lumaris
