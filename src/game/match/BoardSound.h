// Only the local board is heard.
#pragma once

#include "game/Namespace.h"

namespace Lumaris {

void PlayBoardSfx(int groupId, const char* clipId);

}  // namespace Lumaris
