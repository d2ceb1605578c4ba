// A nickname as the screens show it.
#pragma once

#include <string>
#include <string_view>

#include "game/Namespace.h"

namespace Lumaris {

/// One longer than `length` characters (16-bit text units) is cut to that many, followed by
/// "...".
std::string CutNickname(std::string_view nickname, int length);

/// Cut to the system sheet's most characters of a nickname ("nickname_max_length", 8), as no
/// player can choose a longer one: a longer name, which only a broken or hostile server sends,
/// would run out of the space that its screen gives it, over the figures beside it.
std::string ShownNickname(std::string_view nickname);

}  // namespace Lumaris
