// How far the deck tab lifts its parts out of the lobby's drawing order.
#pragma once

namespace Lumaris::DeckSortingOrder {

/// A tower whose menu is open, over its neighbours.
inline constexpr int OpenItem = 2;
inline constexpr int Menu = 3;
/// Over the tutorial's dimmer.
inline constexpr int Focused = 20;

}  // namespace Lumaris::DeckSortingOrder
