/*
 * Runs one countdown at a time as a task that rewrites the text, waits for the server's clock to
 * reach the next step, and starts over until the end has passed. UnitsOf picks the two units for
 * the time left, and TextOf words them.
 */
#include "game/lobby/shop/ShopCountdown.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"

namespace Lumaris {
namespace {

/// The two largest units of a span, and how to word them.
struct Units {
  int Large, Small;
  const char *BothKey, *LargeKey, *DeveloperText;
};

bool IsLastHour(TimeSpan span) { return span.TotalMinutes() <= 60; }

Units UnitsOf(TimeSpan span) {
  if (span.TotalHours() >= 24) {
    return {span.Days(), span.Hours(), "LOBBY_SHOP_REMAIN_TIME_DD_HH", "LOBBY_SHOP_REMAIN_TIME_DD",
            "[dev only] {0}일 {1}시간 남음"};
  }
  if (!IsLastHour(span)) {
    return {span.Hours(), span.Minutes(), "LOBBY_SHOP_REMAIN_TIME_HH_MM",
            "LOBBY_SHOP_REMAIN_TIME_HH", "[dev only] {0}시간 {1}분 남음"};
  }
  // Total minutes are used because exactly 60 minutes still belongs to this case: it gives 60 and
  // 0, where the minutes part alone would be 0.
  return {TruncateToInt(span.TotalMinutes()), span.Seconds(), "LOBBY_SHOP_REMAIN_TIME_MM_SS",
          "LOBBY_SHOP_REMAIN_TIME_MM", "[dev only] {0}분 {1}초 남음"};
}

DateTime Now() { return TimeManager::Instance()->ServerTime(); }

}  // namespace

void ShopCountdown::BindFields(Fields& fields) {
  BIND(_text);
  BIND_OPTIONAL(wording);
}

void ShopCountdown::Start(DateTime end, std::function<void()> onEnd) {
  _routine.Stop();
  _routine = DisplayRemainTimeRoutine(end, std::move(onEnd));
}

void ShopCountdown::StartToMidnight(std::function<void()> onEnd) {
  // Taking the offset away turns local midnight into the server's time: with an offset of nine
  // hours, 00:00 becomes 15:00 of the day before.
  Start(TimeManager::GetLocalMidnight() - TimeManager::UtcOffset, std::move(onEnd));
}

void ShopCountdown::Stop() {
  _routine.Stop();
  _text->SetText("");
}

std::string ShopCountdown::TextOf(TimeSpan remaining, EWording wording) {
  const Units units = UnitsOf(remaining);
  if (wording == EWording::Developer) return Format(units.DeveloperText, units.Large, units.Small);
  // In the Brief wording, 2 hours and 0 minutes name only the hours; 2 hours and 5 minutes name
  // both.
  const bool dropsSmall = wording == EWording::Brief && units.Small == 0;
  return Format(LocaleUtil::ToLocale(dropsSmall ? units.LargeKey : units.BothKey), units.Large,
                units.Small);
}

Task<> ShopCountdown::DisplayRemainTimeRoutine(DateTime end, std::function<void()> onEnd) {
  // An end already past skips the loop, but the text is still cleared and onEnd still runs a
  // second later.
  while (Now() < end) {
    const DateTime shown = Now();
    _text->SetText(TextOf(end - shown, wording));
    // By the clock and not by frames, which stand still while the app sleeps.
    const DateTime next = shown.AddSeconds(IsLastHour(end - shown) ? 1 : 60);
    co_await WaitFor([next] { return Now() >= next; });
  }
  co_await WaitSeconds(1);
  _text->SetText("");
  if (onEnd) onEnd();
}

}  // namespace Lumaris
