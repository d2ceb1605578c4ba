/*
 * Picks a countdown's unit and its refresh interval from the same one-hour threshold, so both
 * change over together.
 */
#include "game/lobby/common/RemainTime.h"

#include "base/Text.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris {
namespace {

bool IsLastHour(TimeSpan left) { return left.TotalMinutes() <= 60; }

}  // namespace

std::string RemainTime::Describe(TimeSpan left, const std::string& keyPrefix) {
  if (left.Days() > 0) return Format(LocaleUtil::ToLocale(keyPrefix + "_DD"), left.Days());
  if (!IsLastHour(left)) return Format(LocaleUtil::ToLocale(keyPrefix + "_HH"), left.Hours());
  // Minutes round up: 12 minutes 30 seconds shows 13, and the last 30 seconds show 1.
  return Format(LocaleUtil::ToLocale(keyPrefix + "_MM"), left.Minutes() + 1);
}

double RemainTime::RefreshSeconds(TimeSpan left) { return IsLastHour(left) ? 1 : 60; }

}  // namespace Lumaris
