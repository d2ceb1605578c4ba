/*
 * Gathers the status, popup and room members of the driver's `state` reply by reading the game's
 * managers and the relay network, with a default answer where one of them is absent.
 */
#include "driver/GameProbe.h"

#include "base/Enum.h"
#include "game/app/GameLoader.h"
#include "game/app/GameManager.h"
#include "game/popups/PopupManager.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris::GameProbe {

std::string Status() {
  if (!GameLoader::HasHandedOver) return "Boot";
  const Ref<GameManager> game = GameManager::Existing();
  // Once the boot has handed over, a game without a manager counts as being in the lobby.
  return EnumName(game ? game->Status : GameManager::EStatus::Lobby);
}

std::vector<std::string> Popups() {
  std::vector<std::string> names;
  if (const Ref<PopupManager> manager = PopupManager::Existing()) {
    for (const auto& popup : manager->ActivePopups()) names.push_back(popup->GetNode()->Name());
  }
  return names;
}

Json Room() {
  const RoomInfo* room = RelayNetwork::CurrentRoom();
  if (!room) return {};
  return Json::Object({{"name", room->Name},
                       {"players", static_cast<int>(room->Players.size())},
                       {"master", RelayNetwork::IsMasterClient()}});
}

}  // namespace Lumaris::GameProbe
