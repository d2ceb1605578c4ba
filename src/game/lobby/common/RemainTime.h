// Countdowns in one unit: days, then hours, and minutes in the last hour.
#pragma once

#include <string>

#include "base/DateTime.h"
#include "game/Namespace.h"

namespace Lumaris {

namespace RemainTime {

/// From the text of `keyPrefix` followed by "_DD", "_HH" or "_MM".
std::string Describe(TimeSpan left, const std::string& keyPrefix);
/// How long such a text stays good.
double RefreshSeconds(TimeSpan left);

}  // namespace RemainTime

}  // namespace Lumaris
