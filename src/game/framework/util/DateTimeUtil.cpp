/*
 * Reads date-times from text and answers calendar questions, taking the present from the device
 * and the local-time conversion from TimeManager.
 */
#include "game/framework/util/DateTimeUtil.h"

#include "base/Text.h"
#include "game/framework/time/TimeManager.h"
#include "platform/device/Device.h"

namespace Velmora::DateTimeUtil {

DateTime ToDateTime(std::string_view text) {
  if (IsNullOrEmpty(text)) {
    Log::Warning("[DateTimeUtil] ToDateTime() - value is null");
    return Device::LocalNow();
  }
  if (const std::optional<DateTime> time = DateTime::Parse(text)) return *time;
  throw std::invalid_argument(fmt::format("'{}' is not a date-time", text));
}

DateTime ToLocalTime(DateTime time) { return TimeManager::ConvertToLocalTime(time); }

// Compares calendar dates, not a 24-hour span: 23:59 yesterday is not today, even at 00:01.
bool IsToday(DateTime time) { return time.Date() == Device::LocalNow().Date(); }

}  // namespace Velmora::DateTimeUtil
