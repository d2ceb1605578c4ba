/*
 * Compares a moment with the server's clock and puts the time left, or the notice that the event
 * is over, into a text. Show asks NextLook first and lets its answer choose the wording, so the
 * text and the returned wait agree.
 */
#include "game/events/solo/EventCountdown.h"

#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/common/RemainTime.h"

namespace Lumaris::EventCountdown {
namespace {

constexpr const char* TimeLeftKeyPrefix = "LOBBY_EVENT_SOLO_TICKET_REFRESH_REMAIN_TIME";

TimeSpan Until(DateTime moment) { return moment - TimeManager::Instance()->ServerTime(); }

}  // namespace

std::optional<double> NextLook(DateTime moment) {
  const TimeSpan left = Until(moment);
  // The exact moment of the end already counts as over.
  if (left <= TimeSpan::Zero()) return std::nullopt;
  return RemainTime::RefreshSeconds(left);
}

std::optional<double> Show(Ref<Text> text, const EventRow& edition) {
  // A null edition is shown like an event that has ended, so a lookup that found no row can be
  // passed straight in.
  const std::optional<double> wait = edition ? NextLook(EndOf(*edition)) : std::nullopt;
  text->SetText(wait ? RemainTime::Describe(Until(EndOf(*edition)), TimeLeftKeyPrefix)
                     : LocaleUtil::ToLocale(EndedKey));
  return wait;
}

}  // namespace Lumaris::EventCountdown
