// The lobby's tabs. A value is also the tab's slot in the strip, from left to right.
#pragma once

namespace Lumaris {

enum class ELobbyType { Shop = -2, Deck = -1, Home = 0, Event = 1, Rank = 2 };

}  // namespace Lumaris
