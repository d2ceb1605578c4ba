// The deck tab.
// TODO(#11): the deck.
#pragma once

#include "game/lobby/LobbyViewBase.h"

namespace Lumaris {

class LobbyDeckScrollView;
class LobbySkillChangeSkillView;

class LobbyDeck : public LobbyViewBase {
 public:
  Ref<LobbySkillChangeSkillView> ChangeSkillView() const { return nullptr; }
  Ref<LobbyDeckScrollView> DeckScrollView() const { return nullptr; }
  void DisplayHasEmptySkill() {}
};

}  // namespace Lumaris
