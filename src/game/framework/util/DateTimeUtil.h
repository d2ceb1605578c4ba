// Date-times in sheet cells, and the account's local time.
#pragma once

#include <string_view>

#include "base/DateTime.h"

namespace Velmora::DateTimeUtil {

/// An empty text gives the device's local time, with a warning. Throws for any other non-date.
DateTime ToDateTime(std::string_view text);
DateTime ToLocalTime(DateTime time);
/// By the device's clock, not the server's.
bool IsToday(DateTime time);

}  // namespace Velmora::DateTimeUtil
