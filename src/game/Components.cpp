/*
 * Gathers the component registration of the game's areas behind one call, which runs the eleven
 * area functions in a fixed order.
 */
#include "game/Components.h"

namespace Lumaris {

void RegisterGameComponents() {
  RegisterFrameworkComponents();
  RegisterMatchComponents();
  RegisterCombatComponents();
  RegisterSkillsComponents();
  RegisterPresentationComponents();
  RegisterRealtimeComponents();
  RegisterAppComponents();
  RegisterUiComponents();
  RegisterPopupsComponents();
  RegisterEventsComponents();
  RegisterLobbyComponents();
}

}  // namespace Lumaris
