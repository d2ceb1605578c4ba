// Which part of the HUD a tutorial's target stands for.
#pragma once

#include "game/events/tutorial/TutorialManager.h"
#include "game/presentation/hud/Match3Ui.h"

namespace Velmora::ProjectExtensionMethod {

/// Throws `std::out_of_range` for a target that is not on the HUD.
Lumaris::Match3Ui::EUiElement ToUiElement(Lumaris::TutorialManager::EDimmedTarget target);

}  // namespace Velmora::ProjectExtensionMethod
