// The root of the lobby: its five tabs, its bars and its arrival sequence.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "game/lobby/ELobbyType.h"

namespace Lumaris {

// TODO(#5): the lobby.
class LobbyMain : public SceneSingleton<LobbyMain> {
 public:
  static constexpr std::string_view AssetPath = "Assets/Orbitile/AA/Local/Lobby/LobbyMain";

  Task<> Init() { return {}; }
  void ShowLobby(ELobbyType type) { SetActive(true); }
  void HideLobby() { SetActive(false); }
  void OnLobbyPostEnable() {}
  void OnLobbyEnable(bool appLoaded) {}
};

}  // namespace Lumaris
