// Paying and being paid: prices, reward expressions, boxes and tower cards.
#pragma once

#include "backend/Context.h"

namespace Velmora::Backend::Wallet {

/// Takes a price expression from the player, or refuses the request. Free diamonds go first.
void Pay(Context& context, Player& player, std::string_view price);
void Pay(Context& context, Player& player, std::string_view item, int64_t amount);

/// Rolls a reward expression, opens the boxes in it and hands everything over. `row` is the
/// sheet's row that a lucky draw takes its count from.
void Grant(Context& context, Player& player, std::string_view reward, const Json& row = {});
/// A currency or co-op tickets, by the name that an expression gives them.
void GrantItem(Context& context, Player& player, std::string_view item, int64_t amount);
/// The first cards of a tower bring the tower itself.
void GrantCards(Context& context, Player& player, int64_t tower, int64_t count);

/// Adds `id` to a list of claims, or refuses it as claimed already.
void MarkClaimed(const Context& context, Json claims, int64_t id);

/// Dates a change to a tower. The client takes one whose two times are equal for a new one.
void MarkChanged(const Context& context, Json tower);

/// Rolls the choices in a reward expression and writes its first outcome as a plain one, for an
/// offer that must say what it holds. A box stays closed.
std::string Decide(Context& context, std::string_view reward);

/// The `class_box` row of that kind for the player's class, or null.
Json ClassBox(const Context& context, const Player& player, int type);

/// An answer whose `diff` tells what this request has granted. Prices are not part of it.
Json Receipt(const Player& player);

}  // namespace Velmora::Backend::Wallet
