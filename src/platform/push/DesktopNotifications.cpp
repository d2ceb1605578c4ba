/*
 * Imitates push messages and local notifications with three text entries in the second preference
 * store: the token, the topics joined by commas, and the schedule as JSON. The topics and the
 * schedule are read afresh for a change and written back whole, so the static readers see the same
 * data as the objects. No timer runs here: a scheduled entry is merely listed until its time
 * comes.
 */
#include "platform/push/DesktopNotifications.h"

#include <algorithm>

#include "base/Crypto.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"

namespace Velmora {
namespace {

constexpr const char* TokenKey = "StandInPushToken";
constexpr const char* TopicsKey = "StandInPushTopics";
constexpr const char* ScheduleKey = "StandInLocalNotifications";
constexpr size_t TokenBytes = 12;

PreferenceStore& Store() { return Platform::SecondPreferences(); }

void SetSubscribed(const std::string& topic, bool isSubscribed) {
  std::vector<std::string> topics = DesktopPush::Topics();
  // Removed in either case, so subscribing twice leaves one entry. `lower_bound` then keeps the
  // order: adding "b" to "a,c" gives "a,b,c".
  std::erase(topics, topic);
  if (isSubscribed) topics.insert(std::ranges::lower_bound(topics, topic), topic);
  // `Topics` splits at the comma, so a topic must not contain one.
  Store().SetString(TopicsKey, Join(topics, ","));
}

/// The notifications by identifier.
Json LoadSchedule() { return Json::Parse(Store().GetString(ScheduleKey)); }

}  // namespace

std::vector<std::string> DesktopPush::Topics() {
  return SplitNonEmpty(Store().GetString(TopicsKey), ',');
}

void DesktopPush::Init() {
  _isInitialized = true;
  // A token that is already stored is emitted too. This happens before `Init` returns, so a
  // listener must have subscribed by then.
  RequestToken([this](const std::string& token) { TokenReceived.Emit(token); });
}

std::string DesktopPush::Token() const { return Store().GetString(TokenKey); }

void DesktopPush::RequestToken(std::function<void(const std::string&)> done) {
  if (Token().empty()) {
    Store().SetString(TokenKey, "stand-in-" + ToHex(Crypto::RandomBytes(TokenBytes)));
  }
  done(Token());
}

void DesktopPush::DeleteToken(std::function<void()> done) {
  Store().DeleteKey(TokenKey);
  // The topics go with the token, so the next token starts with no subscriptions.
  Store().DeleteKey(TopicsKey);
  done();
}

void DesktopPush::Subscribe(const std::string& topic) { SetSubscribed(topic, true); }

void DesktopPush::Unsubscribe(const std::string& topic) { SetSubscribed(topic, false); }

DesktopLocalNotifications::List DesktopLocalNotifications::Pending() {
  List pending;
  const Json schedule = LoadSchedule();
  for (const auto& [identifier, entry] : schedule.Members()) {
    const DateTime time = DateTime::FromUnixMilliseconds(entry.GetLong("time"));
    // An entry whose time has come is only left out of the list; it stays in the store until it is
    // cancelled or replaced.
    if (time <= Device::UtcNow()) continue;
    pending.push_back({identifier,
                       time,
                       {.Title = entry.GetText("title"),
                        .Body = entry.GetText("body"),
                        .UserInfo = entry["userInfo"]}});
  }
  return pending;
}

void DesktopLocalNotifications::Schedule(const LocalNotification& notification) {
  const Json entry = Json::Object({{"time", notification.UtcTime.UnixMilliseconds()},
                                   {"title", notification.Content.Title},
                                   {"body", notification.Content.Body},
                                   {"userInfo", notification.Content.UserInfo}});
  // The identifier is the key, so scheduling it again replaces the earlier entry.
  Store().SetString(ScheduleKey, LoadSchedule().Set(notification.Identifier, entry).Dump());
}

void DesktopLocalNotifications::Cancel(const std::string& identifier) {
  Json schedule = LoadSchedule();
  if (schedule.Remove(identifier)) Store().SetString(ScheduleKey, schedule.Dump());
}

void DesktopLocalNotifications::CancelAll() { Store().DeleteKey(ScheduleKey); }

}  // namespace Velmora
