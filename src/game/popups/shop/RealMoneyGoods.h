// Goods for real money are shown in the shop but not sold here; a press on one says so.
#pragma once

#include <string_view>

#include "game/Namespace.h"

namespace Lumaris::RealMoneyGoods {

/// What a press on the price of `product`, a product of the payment sheet, answers: the store's
/// stand-in, an alert that says that nothing is sold or charged here, and a line in the log.
void SayUnavailable(std::string_view product);

}  // namespace Lumaris::RealMoneyGoods
