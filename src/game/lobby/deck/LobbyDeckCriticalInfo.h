// The speech bubble that explains critical damage. It goes away by itself.
#pragma once

#include "engine/tasks/Task.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class CanvasGroup;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyDeckCriticalInfo : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void Show();
  void Hide(bool tween);
  /// Shown, or fading in.
  bool IsActive() const { return _isActive; }

 private:
  Ref<CanvasGroup> bubble;
  Ref<Text> txtInfo;

  Task<> _autoHide;
  bool _isActive = false;
};

}  // namespace Lumaris
