// The bar at the bottom of the lobby: a button for each tab, a marker under the current one, and
// the badges of the deck and the events.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/lobby/ELobbyType.h"
#include "game/lobby/common/BusListener.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyTabItem;

class LobbyTab : public Component, public BusListener {
 public:
  void BindFields(Fields& fields) override;
  void Init();

  /// The marker jumps.
  void SetCurrentTab(ELobbyType type);
  /// The marker slides.
  void DisplayCurrentTab(ELobbyType type);
  float GetTabCurrentTargetPositionX(ELobbyType type) const;
  /// In the world.
  float GetTabPosY() const;
  Ref<LobbyTabItem> GetTabItemByType(ELobbyType type) const;
  void SetTabEnable(bool enable);
  void SetVisible(bool visible) { SetActive(visible); }

  void UpdateNewTowerCount();
  void UpdateEventNewIcon();

  void OnReceive(EObserverKey key, Hashtable& param) override;

 private:
  void OnEnable() override;
  void OnDisable() override { StopListening(); }
  void MarkCurrent(ELobbyType type);

  std::vector<Ref<LobbyTabItem>> tabs;
  Ref<Image> imgCurrentTarget, imgNewDeckIcon, imgHasEventReward;
  Ref<Text> txtNewDeckCount;

  int _tabWidth = 0;
};

}  // namespace Lumaris
