// The benchmarks play as someone past the guided matches, whose road is the same every time.
#pragma once

#include "game/events/tutorial/TutorialManager.h"

namespace Lumaris {

/// Until the home screen shows, the boot may still read the player's level and set it back.
inline void SkipTutorials() {
  TutorialManager::IsTutorial = false;
  TutorialManager::Instance()->TutorialLevel = TutorialManager::ETutorialType::Done;
}

}  // namespace Lumaris
