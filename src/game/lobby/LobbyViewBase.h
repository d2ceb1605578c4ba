// What the lobby asks of each of its tabs.
#pragma once

#include "game/lobby/ELobbyType.h"
#include "game/ui/UiItem.h"

namespace Lumaris {

class LobbyViewBase : public UiItem {
 public:
  void BindFields(Fields& fields) override;

  ELobbyType Type() const { return type; }

  /// Called once. A view that needs several frames sets `Initialized` when it is done.
  virtual void Init() { Initialized = true; }
  /// Just before the view is shown.
  virtual void PrevShow() { UpdateView(); }
  /// Just after a tab move has left it.
  virtual void PostHide() {}
  virtual void UpdateView() {}
  /// True while a gesture of the view's own must not turn into a swipe.
  virtual bool IsTabSlidingLocked() const { return false; }

  bool Initialized = false;

 private:
  ELobbyType type = ELobbyType::Home;
};

}  // namespace Lumaris
