/*
 * Plays a board's sound effect if the board is the local user's, and otherwise does nothing.
 */
#include "game/match/BoardSound.h"

#include "game/framework/sound/SoundManager.h"
#include "game/match/Match3Config.h"

namespace Lumaris {

void PlayBoardSfx(int groupId, const char* clipId) {
  if (groupId == Match3Config::LocalUserGroupId) SoundManager::PlaySfx(clipId);
}

}  // namespace Lumaris
