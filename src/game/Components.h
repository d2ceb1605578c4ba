// The tables that give templates the components of each area of the game.
#pragma once

#include "game/Namespace.h"

namespace Lumaris {

void RegisterGameComponents();

void RegisterFrameworkComponents();
void RegisterMatchComponents();
void RegisterCombatComponents();
void RegisterSkillsComponents();
void RegisterPresentationComponents();
void RegisterRealtimeComponents();
void RegisterAppComponents();
void RegisterUiComponents();
void RegisterPopupsComponents();
void RegisterEventsComponents();
void RegisterLobbyComponents();

}  // namespace Lumaris
