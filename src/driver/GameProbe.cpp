#include "driver/GameProbe.h"

#include "game/popups/PopupManager.h"

namespace Lumaris::GameProbe {

// TODO(#5): "Boot" only until the game has loaded.
std::string Status() { return "Boot"; }

std::vector<std::string> Popups() {
  std::vector<std::string> names;
  if (const Ref<PopupManager> manager = PopupManager::Existing()) {
    for (const auto& popup : manager->ActivePopups()) names.push_back(popup->GetNode()->Name());
  }
  return names;
}

}  // namespace Lumaris::GameProbe
