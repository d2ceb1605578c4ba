/*
 * Ties the platform's push service and local notifications to the player's two consents and to the
 * account on the server. Initialize reads the consents from the preferences and starts the search
 * for a token; from then on the two flags decide which topics are subscribed and whether and when
 * a local notification is scheduled. Consent changes take effect on the device first, and the
 * token, the consents and reports of openings wait for login before they go to the server. Local
 * notifications are stored in UTC but judged by local hour, so both directions of the conversion
 * use the device's offset.
 */
#include "game/app/PushMessageManager.h"

#include <algorithm>

#include "base/Text.h"
#include "engine/Time.h"
#include "engine/lifetime/Guarded.h"
#include "engine/tasks/Wait.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"
#include "platform/push/NotificationService.h"

namespace Lumaris {
namespace {

constexpr const char* TopicPushOn = "push_on";
constexpr const char* TopicPushNightOn = "push_night_on";
constexpr const char* TopicPushLocale = "locale";
constexpr const char* TopicPushTimezone = "tz";
constexpr const char* TopicsEntry = "push_topics";
constexpr const char* NotificationContentsPushId = "push_id";
constexpr const char* LocalPushIdPrefix = "LocalPushId";

// Local hours: the night runs from 21:00 up to, but not including, 8:00.
constexpr int NightPushBegin = 21;
constexpr int NightPushEnd = 8;
/// Where a notification of the small hours goes: an hour later than one of the evening.
constexpr int MorningHour = 9;

using NotificationList = LocalNotificationService::List;

PushService& Push() { return Platform::Require<PushService>(); }

LocalNotificationService& Notifications() { return Platform::Require<LocalNotificationService>(); }

bool IsLoggedIn() {
  const Ref<ServerModel> model = ServerModel::Existing();
  return model && model->Initialized;
}

Task<> AwaitLogin() {
  if (!IsLoggedIn()) co_await WaitFor(&IsLoggedIn);
}

// Saved at once. An empty string stands for a token that the server did not take, as it differs
// from any real one at the next start.
void RememberToken(const std::string& token) {
  Platform::SecondPreferences().SetString(PreferenceKey::LocalSavedPushToken, token);
  Platform::SecondPreferences().Save();
}

void SetSubscribed(const std::string& topic, bool isSubscribed) {
  isSubscribed ? Push().Subscribe(topic) : Push().Unsubscribe(topic);
  Log::Info("[PushMessageManager] {} topic : {}", isSubscribed ? "Subscribe" : "Unsubscribe",
            topic);
}

/// Moves the device to the topic "<member>_<value>", from the one that `topics` records.
bool SwitchTopic(Json topics, const char* member, const Json& value) {
  // Read before Set overwrites it, since the old topic's name is built from it. With "en" recorded
  // and "fr" wanted, the device leaves "locale_en" and joins "locale_fr". With nothing recorded
  // there is no topic to leave.
  const std::string recorded = topics[member].AsString();
  const bool wasRecorded = topics.Has(member);
  const bool isChanged = !wasRecorded || recorded != value.AsString();
  if (isChanged && wasRecorded) SetSubscribed(Format("{0}_{1}", member, recorded), false);
  if (isChanged) topics.Set(member, value);
  // Subscribes even when nothing changed, so the device joins the topic although the record
  // already names it, as after a reinstall.
  SetSubscribed(Format("{0}_{1}", member, value.AsString()), true);
  return isChanged;
}

// Moves whole hours and keeps the minutes. 22:30 gains 24 + 8 - 22 = 10 hours and becomes 8:30 the
// next day; 2:15 gains 9 - 2 = 7 and becomes 9:15 the same day. A result is never in the night, so
// a second pass leaves it as it is.
DateTime OutOfTheNight(DateTime localTime) {
  const int hour = localTime.Hour();
  if (hour >= NightPushBegin) return localTime.AddHours(24 + NightPushEnd - hour);
  return hour < NightPushEnd ? localTime.AddHours(MorningHour - hour) : localTime;
}

// Scheduling and cancelling must build the same identifier, or a pending notification would not be
// found: id 7 gives "LocalPushId_7".
std::string IdentifierOf(int id) { return Format("{0}_{1}", LocalPushIdPrefix, id); }

// The result points into `pending`, so it must not outlive that list.
const LocalNotification* Find(const NotificationList& pending, const std::string& identifier) {
  const auto found = std::ranges::find(pending, identifier, &LocalNotification::Identifier);
  return found == pending.end() ? nullptr : &*found;
}

void LogContent(const DeliveredNotification& delivered) {
  if (!delivered.ActionId.empty()) Log::Info("[PushMessageManager] Action: {}", delivered.ActionId);
  const NotificationContent& content = delivered.Content;
  Log::Info("[PushMessageManager] Title: {}, subtitle: {}, category: {}, body: {}", content.Title,
            content.Subtitle, content.CategoryId, content.Body);
}

}  // namespace

// Uses Find where the rest uses Require, so a platform without a push service gives an empty
// token.
std::string PushMessageManager::Token() {
  const PushService* push = Platform::Find<PushService>();
  return push ? push->Token() : "";
}

void PushMessageManager::OnEnable() {
  _localOpened = Notifications().Opened.Subscribe(
      this, [this](const Delivered& delivered) { OnLocalNotificationOpened(delivered); });
  _remoteOpened = Push().Opened.Subscribe(
      this, [this](const Delivered& delivered) { OnRemoteNotificationOpened(delivered); });
}

void PushMessageManager::OnDisable() {
  _localOpened.Dispose();
  _remoteOpened.Dispose();
}

void PushMessageManager::Initialize() {
  const PreferenceStore& preferences = Platform::Preferences();
  // Only a stored 1 counts as consent.
  _normalPushStatus = preferences.GetInt(PreferenceKey::PushNotificationAgreed) == 1;
  _nightPushStatus = preferences.GetInt(PreferenceKey::PushNightNotificationAgreed) == 1;

  const auto onToken = [this](const std::string& token) { OnPushTokenReceived(token); };
  // Subscribed before Init, so that a token which arrives during it is heard.
  _tokenReceived = Push().TokenReceived.Subscribe(this, onToken);
  Push().IsInitialized() ? Push().RequestToken(Guarded(this, onToken)) : Push().Init();
}

Task<> PushMessageManager::Unregister() {
  // Shared with the callback, which may come after the wait has given up and this coroutine has
  // ended.
  const auto deleted = std::make_shared<bool>(false);
  Push().DeleteToken([deleted] { *deleted = true; });
  // The unscaled clock keeps the limit in real time, whatever the game's time scale. Local
  // notifications are cancelled whether or not the deletion was confirmed.
  const double giveUpAt = Time::Now(EClock::Unscaled) + TokenDeletionWaitSeconds;
  co_await WaitFor(
      [deleted, giveUpAt] { return *deleted || Time::Now(EClock::Unscaled) >= giveUpAt; });
  if (!*deleted) Log::Warning("[PushMessageManager] The push service did not delete the token");
  Notifications().CancelAll();
}

void PushMessageManager::OnPushTokenReceived(const std::string& token) {
  if (Platform::SecondPreferences().GetString(PreferenceKey::LocalSavedPushToken) != token) {
    RememberToken(token);
    UpdatePushToken();
  }
  // The first token that arrives ends the subscription, changed or not.
  _tokenReceived.Dispose();
}

Task<> PushMessageManager::UpdatePushToken() {
  co_await AwaitLogin();
  const Ref<ServerModel> model = ServerModel::Instance();
  // The account's own record decides after login, so a token that the server already holds is not
  // sent again.
  if (model->UserInit.Account.Device.PushToken == Token()) co_return;
  const ResponseData response =
      co_await Server::Instance()->AccountDevicePushTokenUpdate(model->Token(), Token());
  if (response.Success) co_return;
  Log::Warning("push token update fail");
  // So that the next start tries again.
  RememberToken("");
}

Task<> PushMessageManager::UpdatePushStatus(bool normal, bool night) {
  PreferenceStore& preferences = Platform::Preferences();
  // A first answer must be stored and sent even if it equals the flags in memory: a player who
  // refuses both, with both flags still false, would otherwise leave no answer behind.
  const bool isStored = preferences.HasKey(PreferenceKey::PushNotificationAgreed) &&
                        preferences.HasKey(PreferenceKey::PushNightNotificationAgreed);
  if (isStored && normal == _normalPushStatus && night == _nightPushStatus) co_return;

  // Set before the retiming below, because AddLocalNotification reads both flags.
  _normalPushStatus = normal;
  _nightPushStatus = night;
  preferences.SetInt(PreferenceKey::PushNotificationAgreed, normal);
  preferences.SetInt(PreferenceKey::PushNightNotificationAgreed, night);
  preferences.Save();
  if (!normal) {
    Notifications().CancelAll();
  } else if (!night) {
    RetimeNightNotifications();
  }

  co_await AwaitLogin();
  co_await Server::Instance()->AccountInfoUpdate(ServerModel::Instance()->Token(), normal, night,
                                                 true);
}

void PushMessageManager::RetimeNightNotifications() {
  Notifications().ListPending(Guarded(this, [this](const NotificationList& pending) {
    for (const auto& [identifier, utcTime, content] : pending) {
      // Stored times are UTC, while the night is a matter of local hours.
      const DateTime localTime = utcTime.AddMinutes(Device::UtcOffsetMinutes());
      const DateTime byDay = OutOfTheNight(localTime);
      if (byDay == localTime) continue;
      // Cancelled before it is added again under the same identifier. One without a positive id is
      // cancelled and not rescheduled.
      Notifications().Cancel(identifier);
      const int id = content.UserInfo.GetInt(NotificationContentsPushId);
      if (id > 0) AddLocalNotification(id, byDay, content.Title, content.Body);
    }
  }));
}

void PushMessageManager::UpdateSubscribeStatus() {
  SetSubscribed(TopicPushOn, _normalPushStatus);
  SetSubscribed(TopicPushNightOn, _nightPushStatus);
  UpdateTopicsBasedKeyValue();
}

Task<> PushMessageManager::UpdateTopicsBasedKeyValue() {
  if (!_normalPushStatus) co_return;
  const ResponseData response =
      co_await Server::Instance()->KvGet(ServerModel::Instance()->Token(), TopicsEntry);
  // Stops on a failed read, since the write below sends back the whole entry that was read.
  if (!response.Success || !response.ResponseModels.Has("kv")) co_return;

  Json kv = response.ResponseModels["kv"].Clone();
  if (!kv[TopicsEntry].IsObject()) kv.Set(TopicsEntry, Json::Object());
  // Both updates run before the test, so a changed locale does not keep the time zone from being
  // updated. What they set must show in `kv`, which is what gets written.
  const bool isLocaleChanged = UpdateTopicLocale(kv[TopicsEntry]);
  const bool isTimezoneChanged = UpdateTopicTimezone(kv[TopicsEntry]);
  if (!isLocaleChanged && !isTimezoneChanged) co_return;
  co_await Server::Instance()->KvPut(ServerModel::Instance()->Token(), kv.Dump());
}

bool PushMessageManager::UpdateTopicLocale(Json topics) {
  return SwitchTopic(std::move(topics), TopicPushLocale, LocaleUtil::PlayingLanguage());
}

bool PushMessageManager::UpdateTopicTimezone(Json topics) {
  // Minutes count positive to the west, and the topic counts hours to the east: -540 gives 9, 300
  // gives -5. The division drops part hours, so -330 gives 5.
  const int64_t minutesWest = ServerModel::Instance()->UserInit.Account.Device.Timezone;
  return SwitchTopic(std::move(topics), TopicPushTimezone, -(minutesWest / 60));
}

void PushMessageManager::AddLocalNotification(int id, DateTime localTime, std::string title,
                                              std::string body) {
  // Without consent nothing new is scheduled, and what is pending under the id stays.
  if (!_normalPushStatus) return;
  if (!_nightPushStatus) localTime = OutOfTheNight(localTime);
  // At an offset of 540 minutes, 22:30 with the night refused becomes 8:30 local, stored as 23:30
  // UTC. The id travels in the user info, where RetimeNightNotifications reads it back.
  const LocalNotification wanted{IdentifierOf(id),
                                 localTime.AddMinutes(-Device::UtcOffsetMinutes()),
                                 {.Title = std::move(title),
                                  .Body = std::move(body),
                                  .UserInfo = Json::Object({{NotificationContentsPushId, id}})}};
  Notifications().ListPending([wanted](const NotificationList& pending) {
    const LocalNotification* present = Find(pending, wanted.Identifier);
    // Identifier and time alone decide: a pending notification with the same time stays, even if
    // its text differs.
    if (present && present->UtcTime == wanted.UtcTime) return;
    if (present) Notifications().Cancel(wanted.Identifier);
    Notifications().Schedule(wanted);
  });
}

void PushMessageManager::CancelLocalNotification(int id) {
  Notifications().ListPending([identifier = IdentifierOf(id)](const NotificationList& pending) {
    if (Find(pending, identifier)) Notifications().Cancel(identifier);
  });
}

void PushMessageManager::OnLocalNotificationOpened(const Delivered& delivered) {
  // An opening while the app is in the foreground did not bring the player in, so it is not
  // reported.
  if (!delivered || delivered->IsAppInForeground) return;
  LogContent(*delivered);
  std::string data;
  for (const auto& [key, value] : delivered->Content.UserInfo.Members()) {
    data += Format("{0}:{1}", key, value.AsString());
  }
  ReportOpening(Format("LocalPush - Data : {0}", data));
}

void PushMessageManager::OnRemoteNotificationOpened(const Delivered& delivered) {
  // Unlike a local one, an opening without a notification is still reported.
  if (!delivered) {
    ReportOpening("ServerPush - (delivered == null)");
    return;
  }
  if (delivered->IsAppInForeground) return;
  LogContent(*delivered);
  Log::Info("[PushMessageManager] Message: {}, opened: {}, sender: {}", delivered->MessageId,
            delivered->Opened, delivered->Sender);
  std::string message = "ServerPush - ";
  for (const auto& [key, value] : delivered->Data) {
    message += "key : " + key + ", value : " + value + ", ";
  }
  ReportOpening(std::move(message));
}

// A notification can open the app before login. The message is taken by value so that it lives
// through the wait.
Task<> PushMessageManager::ReportOpening(std::string message) {
  co_await AwaitLogin();
  Server::Instance()->SendLog(ServerLogKey::AppOpenedByPush, message);
}

}  // namespace Lumaris
