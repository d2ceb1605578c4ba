// The game, in Lumaris, uses the framework's names without their prefix.
#pragma once

namespace Velmora {}

namespace Lumaris {
using namespace Velmora;
}  // namespace Lumaris
