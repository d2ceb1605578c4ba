#include "game/match/RelayMatch3Starter.h"

#include <utility>

#include "game/app/GameManager.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"

namespace Lumaris {

void RelayMatch3Starter::OnNetworkInstantiate() {
  // A match is built from the lobby only: the starter again in the middle of one, as a host or
  // service may send it, would tear down the boards in play for a new match.
  if (!GameManager::Instance()->IsLobby()) return;
  if (std::exchange(Instantiated, true)) return;
  if (Server::Instance()->Relay->IsTryingReconnect()) return;
  PopupManager::Instance()->CloseAllPopup();
  GameManager::Instance()->PlayMultiGame();
}

}  // namespace Lumaris
