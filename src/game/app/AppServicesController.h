// Starts receiving invitation links, once the runtime behind them is known to work.
#pragma once

#include "game/app/InviteLinkReceiver.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class AppServicesController : public SceneSingleton<AppServicesController> {
 private:
  void OnStart() override;
  void InitializeAppServices();

  Owned<InviteLinkReceiver> _dynamicLinks;
};

}  // namespace Lumaris
