/*
 * Works out a local time for each kind of notification and hands it to PushMessageManager with its
 * texts. The two daily kinds go through AddDaily, which takes an hour from the system sheet or a
 * default; the two event kinds go through AddEventEnd, which uses the event's end date. Both paths
 * meet in Add, which drops a notification that lacks a title or a body.
 */
#include "game/events/LocalPushManager.h"

#include "base/Text.h"
#include "game/app/PushMessageManager.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/time/TimeManager.h"
#include "game/framework/util/DateTimeUtil.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr int DefaultDailyRewardHour = 9;
constexpr int DefaultCoopTicketHour = 18;
constexpr int FreeRewardSlotId = 1;

}  // namespace

void LocalPushManager::AddDailyFreeRewardLocalPush() {
  const auto [title, body] = GetTitleAndBody(NotificationType::FreeDailyReward);
  if (IsNullOrEmpty(title) || IsNullOrEmpty(body)) {
    return Log::Error("title.IsNullOrEmpty() || body.IsNullOrEmpty() - {}, {}", title, body);
  }
  const auto slot = ServerModel::Instance()->UserInit.DailyShop.GetSlotById(FreeRewardSlotId);
  if (!slot) return Log::Error("[LocalPushManager] The daily shop has no free reward slot");
  // A slot that is not enabled does not cancel the reminder; it moves it to tomorrow.
  AddDaily(NotificationType::FreeDailyReward, DefaultDailyRewardHour, slot->Enabled);
}

void LocalPushManager::AddCoopTicketRechargedLocalPush() {
  const Models::CoopTicket& tickets = ServerModel::Instance()->UserInit.Attr.CoopTicket;
  AddDaily(NotificationType::CoopTicketRecharged, DefaultCoopTicketHour,
           tickets.Count == tickets.Max);
}

void LocalPushManager::AddSupportTowerEventEndLocalPush(const StaticEvents& event) {
  AddEventEnd(NotificationType::SoloSupportTowerEventEnd, event,
              ServerModel::Instance()->Solomode.ScoreUpdated);
}

void LocalPushManager::AddChallengeModeEventEndLocalPush(const StaticEvents& event) {
  AddEventEnd(NotificationType::ChallengeModeEventEnd, event,
              ServerModel::Instance()->Challenge.ScoreUpdated);
}

// The sheet's text holds pairs of type and hour: in "1:9,2:20" type 2 gives 20. Entries without
// exactly two parts are skipped. An hour that is found is kept for later calls, but the default is
// not, so a sheet that gains the entry later still counts.
int LocalPushManager::GetLocalPushTime(NotificationType type, int defaultTime) {
  if (_localPushTime.contains(type)) return _localPushTime.at(type);
  const std::string times = StaticsExtensions::GetSystem(StaticSystem::LocalPushTime, "");
  for (const std::string& entry : Split(times, ',')) {
    const std::vector<std::string> parts = Split(entry, ':');
    if (parts.size() == 2 && ToInt(parts[0]) == ToInt(type)) {
      return _localPushTime[type] = ToInt(parts[1]);
    }
  }
  return defaultTime;
}

std::pair<std::string, std::string> LocalPushManager::GetTitleAndBody(NotificationType type) {
  const auto row = Statics::Instance()->Push.Get(ToInt(type));
  if (!row) return {};
  return {row->GetTitle(), row->GetBody()};
}

void LocalPushManager::AddDaily(NotificationType type, int defaultHour, bool isDueToday) {
  const int hour = GetLocalPushTime(type, defaultHour);
  // GetLocalPushTime passes on whatever number the sheet holds, and an hour of 24 would slip into
  // the next day.
  if (hour < 0 || hour > 23) return Log::Error("[LocalPushManager] {} has no hour {}", type, hour);
  const DateTime now = TimeManager::Instance()->LocalTime();
  const DateTime today = now.Date().AddHours(hour);
  // With hour 9, a reminder due today is set for 09:00 today if it is 08:59, but for 09:00
  // tomorrow if it is already 09:00, so the time set is never in the past.
  Add(type, isDueToday && now.Hour() < hour ? today : today.AddDays(1));
}

void LocalPushManager::AddEventEnd(NotificationType type, const StaticEvents& event,
                                   int64_t scoreUpdated) {
  const DateTime played = DateTime::FromUnixMilliseconds(scoreUpdated);
  // A score dated at or before the event's start does not belong to this edition. A stamp of 0
  // falls in 1970 and is left out the same way.
  if (DateTimeUtil::ToDateTime(event.StartDate) >= played) return;
  Add(type, TimeManager::ConvertToLocalTime(DateTimeUtil::ToDateTime(event.EndDate)));
}

void LocalPushManager::Add(NotificationType type, DateTime localTime) {
  const auto [title, body] = GetTitleAndBody(type);
  if (IsNullOrEmpty(title) || IsNullOrEmpty(body)) return;
  PushMessageManager::Instance()->AddLocalNotification(ToInt(type), localTime, title, body);
}

}  // namespace Lumaris
