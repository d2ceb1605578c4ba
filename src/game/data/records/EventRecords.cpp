/*
 * Turns the date texts of an event row into yes-or-no answers: each call parses two of them and
 * compares them with the clock that utcCheck selects.
 */
#include "game/data/records/EventRecords.h"

#include "game/framework/time/TimeManager.h"
#include "game/framework/util/DateTimeUtil.h"

namespace Velmora {
namespace {

bool IsNowBetween(std::string_view first, std::string_view last, bool utcCheck) {
  const auto clock = TimeManager::Instance();
  const DateTime now = utcCheck ? clock->ServerTime() : clock->LocalTime();
  return DateTimeUtil::ToDateTime(first) <= now && now <= DateTimeUtil::ToDateTime(last);
}

}  // namespace

bool StaticEvents::IsEventPeriod(bool utcCheck) const {
  return IsNowBetween(StartDate, EndDate, utcCheck);
}

bool StaticEvents::IsRewardPeriod(bool utcCheck) const {
  // EndDate closes the play period and opens this one, so at exactly that moment both questions
  // answer true.
  return IsNowBetween(EndDate, RewardDate, utcCheck);
}

}  // namespace Velmora
