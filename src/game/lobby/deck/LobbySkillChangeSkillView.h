// The deck tab's view in which a chosen tower waits for its slot.
// TODO(#11): the view.
#pragma once

#include "game/ui/UiItem.h"

namespace Lumaris {

class LobbySkillChangeSkillView : public UiItem {};

}  // namespace Lumaris
