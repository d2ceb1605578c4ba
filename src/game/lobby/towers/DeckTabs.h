// The row of buttons that choose among the player's decks.
#pragma once

#include <vector>

#include "engine/lifetime/Ref.h"
#include "game/Namespace.h"

namespace Velmora {
class Button;
class Text;
}  // namespace Velmora

namespace Lumaris {

namespace DeckTabs {

void MarkSelected(const std::vector<Ref<Button>>& buttons, const std::vector<Ref<Text>>& labels,
                  int selectedIndex);

}  // namespace DeckTabs

}  // namespace Lumaris
