// Push messages and local notifications: the device's token, the player's two consents, the topics
// that follow from them, and the rule that keeps notifications out of the night.
#pragma once

#include <optional>
#include <string>

#include "base/DateTime.h"
#include "base/Json.h"
#include "engine/lifetime/Signal.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Velmora {
struct DeliveredNotification;
}

namespace Lumaris {

class PushMessageManager : public SceneSingleton<PushMessageManager> {
 public:
  /// Empty until the push service has given one.
  static std::string Token();
  /// How long the push service may take to delete the token. The account is gone by then, and a
  /// service that never answers must not keep the device on it.
  static constexpr double TokenDeletionWaitSeconds = 10;

  void Initialize();
  /// Deletes the device's push token, and cancels every pending local notification.
  Task<> Unregister();

  bool NormalPushStatus() const { return _normalPushStatus; }
  bool NightPushStatus() const { return _nightPushStatus; }
  /// Stores the consents at once, and sends them as soon as the player is logged in.
  Task<> UpdatePushStatus(bool normal, bool night);
  /// Brings every topic in line with the consents, the language and the time zone.
  void UpdateSubscribeStatus();

  /// Replaces the pending notification of that id. Nothing while pushes are off.
  void AddLocalNotification(int id, DateTime localTime, std::string title, std::string body);
  void CancelLocalNotification(int id);

 private:
  using Delivered = std::optional<DeliveredNotification>;

  void OnEnable() override;
  void OnDisable() override;

  void OnPushTokenReceived(const std::string& token);
  Task<> UpdatePushToken();
  void RetimeNightNotifications();

  Task<> UpdateTopicsBasedKeyValue();
  // These change the server's record of the topics in place, and give true if they did.
  static bool UpdateTopicLocale(Json topics);
  static bool UpdateTopicTimezone(Json topics);

  void OnLocalNotificationOpened(const Delivered& delivered);
  void OnRemoteNotificationOpened(const Delivered& delivered);
  Task<> ReportOpening(std::string message);

  bool _normalPushStatus = false;
  bool _nightPushStatus = false;
  Subscription _tokenReceived, _localOpened, _remoteOpened;
};

}  // namespace Lumaris
