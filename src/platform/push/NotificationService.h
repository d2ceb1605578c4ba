// What the game asks of push messaging and of local notifications. Callbacks come on the main loop.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Json.h"
#include "engine/lifetime/Signal.h"

namespace Velmora {

struct NotificationContent {
  std::string Title;
  std::string Subtitle;
  std::string CategoryId;
  std::string Body;
  /// An object of the sender's own values.
  Json UserInfo;
};

/// A notification on which the player has tapped.
struct DeliveredNotification {
  bool IsAppInForeground = false;
  std::string ActionId;
  NotificationContent Content;

  // Only in a push message.
  std::string MessageId;
  bool Opened = false;
  std::string Sender;
  std::vector<std::pair<std::string, std::string>> Data;
};

/// Hears nothing when the system kept no record of the notification.
using NotificationOpened = Signal<const std::optional<DeliveredNotification>&>;

class PushService {
 public:
  virtual ~PushService() = default;

  /// The token follows through `TokenReceived`.
  virtual void Init() = 0;
  virtual bool IsInitialized() const = 0;
  /// Empty before the registration.
  virtual std::string Token() const = 0;
  /// Registers anew if there is no token.
  virtual void RequestToken(std::function<void(const std::string&)> done) = 0;
  virtual void DeleteToken(std::function<void()> done) = 0;
  virtual void Subscribe(const std::string& topic) = 0;
  virtual void Unsubscribe(const std::string& topic) = 0;

  Signal<const std::string&> TokenReceived;
  NotificationOpened Opened;
};

struct LocalNotification {
  std::string Identifier;
  DateTime UtcTime;
  NotificationContent Content;
};

class LocalNotificationService {
 public:
  using List = std::vector<LocalNotification>;

  virtual ~LocalNotificationService() = default;

  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void ListPending(std::function<void(const List&)> done) = 0;
  virtual void Cancel(const std::string& identifier) = 0;
  virtual void CancelAll() = 0;

  NotificationOpened Opened;
};

}  // namespace Velmora
