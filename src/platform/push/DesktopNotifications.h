// The desktop's stand-ins for push messages and local notifications. They keep the token, the
// topics and the schedule in the profile, and never show anything.
#pragma once

#include "platform/push/NotificationService.h"

namespace Velmora {

class DesktopPush : public PushService {
 public:
  /// In alphabetical order.
  static std::vector<std::string> Topics();

  void Init() override;
  bool IsInitialized() const override { return _isInitialized; }
  std::string Token() const override;
  void RequestToken(std::function<void(const std::string&)> done) override;
  void DeleteToken(std::function<void()> done) override;
  void Subscribe(const std::string& topic) override;
  void Unsubscribe(const std::string& topic) override;

 private:
  bool _isInitialized = false;
};

class DesktopLocalNotifications : public LocalNotificationService {
 public:
  /// Those whose time has not come yet.
  static List Pending();

  void Schedule(const LocalNotification& notification) override;
  void ListPending(std::function<void(const List&)> done) override { done(Pending()); }
  void Cancel(const std::string& identifier) override;
  void CancelAll() override;
};

}  // namespace Velmora
