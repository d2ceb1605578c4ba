// Opens, stacks and closes the popups.
#pragma once

#include <functional>
#include <string>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/events/Hashtable.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class PopupBase;
enum class EEnemyType;

// TODO(#5): the popups.
class PopupManager : public SceneSingleton<PopupManager> {
 public:
  bool HasOpenedPopup() const { return false; }
  Ref<PopupBase> GetActiveLastPopup() const { return nullptr; }
  void CloseLastPopupByBackButton(std::function<void(const Hashtable&)> callback) {}
  void ShowAlertTwoButton(std::string title, std::string contents,
                          std::function<void(bool)> callback, std::string ok, std::string cancel) {}
  void CloseAllPopup() {}
  void ShowAlertOneButton(std::string title, std::string contents,
                          std::function<void()> closeCallback, std::string ok) {
    if (closeCallback) closeCallback();
  }
  Task<> ShowPopupNetworkErrorOneButton(std::string contents, std::string buttonText = "") {
    return {};
  }
  /// The callback gets true for OK and false for Retry.
  void ShowPopupNetworkError(std::function<void(bool)> callback, std::string contents,
                             std::string title, std::string okText = "",
                             std::string retryText = "") {
    callback(true);
  }
  void ShowLoading(bool showCancel) {}
  void HideLoading() {}
  Task<> AwaitAllPopupClosed() { return {}; }
  void SetSystemDimmed(bool dimmed) {}
  void ShowNotification(std::string text, float seconds) {}
  /// Ends when the popup has closed.
  Task<> ShowPopupDefenceStart() { return {}; }
  void ShowPopupRandomBoss(EEnemyType target, std::function<void()> onClose) { onClose(); }
};

}  // namespace Lumaris
