// Opens, stacks and closes the popups.
#pragma once

#include <functional>
#include <string>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/singleton/SceneSingleton.h"

namespace Lumaris {

enum class EEnemyType;

// TODO(#5): the popups.
class PopupManager : public SceneSingleton<PopupManager> {
 public:
  void CloseAllPopup() {}
  void SetSystemDimmed(bool dimmed) {}
  void ShowNotification(std::string text, float seconds) {}
  /// Ends when the popup has closed.
  Task<> ShowPopupDefenceStart() { return {}; }
  void ShowPopupRandomBoss(EEnemyType target, std::function<void()> onClose) { onClose(); }
};

}  // namespace Lumaris
