#include "game/match/RelayMatch3Starter.h"

#include <utility>

#include "game/app/GameManager.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"

namespace Lumaris {

void RelayMatch3Starter::OnNetworkInstantiate() {
  if (std::exchange(Instantiated, true)) return;
  if (Server::Instance()->Relay->IsTryingReconnect()) return;
  PopupManager::Instance()->CloseAllPopup();
  // The room holds all that the build reads from it by now: the master wrote it before it sent the
  // starter.
  RelayHelper::KeepRoomForBuild();
  GameManager::Instance()->PlayMultiGame();
}

}  // namespace Lumaris
