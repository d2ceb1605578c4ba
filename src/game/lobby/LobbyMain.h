// The root of the lobby: five tabs in one strip, the bars above and below them, the dimmer and the
// layer of the reward effects. See docs/lobby.md.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "base/Geometry.h"
#include "engine/lifetime/Signal.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "game/lobby/ELobbyType.h"

namespace Velmora {
class Camera;
class Canvas;
class GraphicRaycaster;
class Image;
}  // namespace Velmora

namespace Lumaris {

class LobbyDeck;
class LobbyEvent;
class LobbyHome;
class LobbyRank;
class LobbyShop;
class LobbyTab;
class LobbyTopUi;
class LobbyTutorialView;
class LobbyViewBase;
class PopupBase;
class PopupServiceShutDown;
class TabSlider;

class LobbyMain : public SceneSingleton<LobbyMain> {
 public:
  static constexpr std::string_view AssetPath = "Assets/Orbitile/AA/Local/Lobby/LobbyMain";

  void BindFields(Fields& fields) override;

  /// Ends when every tab is ready.
  Task<> Init();
  /// Opens the notice of a start that comes home. A start that goes straight back into a match
  /// has no arrival of its own, and opens none.
  void OpenServiceNotice();
  void ShowLobby(ELobbyType type);
  /// The lobby stays active, but neither draws nor takes the pointer.
  void HideLobby();

  // The arrival, after start-up and after every match.

  /// Holds the counters at their old values until the rewards fly.
  void OnLobbyPostEnable();
  /// `appLoaded` marks the first arrival after start-up.
  Task<> OnLobbyEnable(bool appLoaded);
  Task<> DisplayAdBox();
  Task<> DisplayTutorial();

  // Tabs

  void MoveLobby(ELobbyType target);
  /// Shows that tab without the slide, leaving the one shown before.
  void ShowTabImmediately(ELobbyType type);
  ELobbyType CurrentLobbyType() const;
  void SetCurrentLobbyType(ELobbyType type);
  Ref<LobbyViewBase> CurrentLobbyView() const { return GetLobbyByType(CurrentLobbyType()); }
  Ref<LobbyViewBase> GetLobbyByType(ELobbyType type) const { return _lobbyByType.at(type); }
  void UpdateAllView();
  /// Runs after each move that `MoveLobby` began, but not after a swipe.
  void AddLobbyTabMovedCallback(std::function<void()> callback);
  void ClearLobbyTabMovedCallbacks() { _onLobbyTabViewChanged.clear(); }

  // Tutorials

  void DisplayDimmedImage(bool show);
  void HideTutorialView();
  void DestroyTutorialView();

  // Layout

  Task<> SetResolution();
  float GetMatchWidthOrHeight() const;
  Vec2 CanvasSize() const;
  /// The view canvas's rectangle, in its own units.
  Rect ViewRect() const { return _viewRect; }
  Ref<Node> EffectTransform() const;

  Ref<Lumaris::LobbyShop> LobbyShop() const { return lobbyShop; }
  Ref<Lumaris::LobbyDeck> LobbyDeck() const { return lobbyDeck; }
  Ref<Lumaris::LobbyHome> LobbyHome() const { return lobbyHome; }
  Ref<Lumaris::LobbyEvent> LobbyEvent() const { return lobbyEvent; }
  Ref<Lumaris::LobbyRank> LobbyRank() const { return lobbyRank; }
  Ref<LobbyTopUi> TopUi() const { return lobbyTopUi; }
  Ref<Lumaris::LobbyTab> LobbyTab() const { return lobbyTab; }
  Ref<Lumaris::TabSlider> TabSlider() const { return tabSlider; }

 private:
  void OnEnable() override;
  void OnDisable() override;
  // A window can change its shape at any time.
  void OnUpdate() override;

  void CollectCanvases();
  void SetShown(bool shown);
  /// Brings that tab's view up to date and puts the strip and the tab bar on it at once.
  void PlaceTab(ELobbyType type);

  /// Tells the player of a change of the network, once no alert stands in its way.
  Task<> TellOfNetworkStatus(bool isOnline);
  /// Ends once the notice of this start has closed, or at once if it never opened.
  Task<> AwaitServiceNotice();
  Task<> AskForFirstNickname();
  Task<> DisplayLastMatchRewards();
  Task<> CongratulateOnNewClass();
  Task<> DisplayNotices(bool appLoaded);
  Task<> TellOfNewLink();

  Ref<Camera> targetCamera;
  Ref<Lumaris::LobbyShop> lobbyShop;
  Ref<Lumaris::LobbyDeck> lobbyDeck;
  Ref<Lumaris::LobbyHome> lobbyHome;
  Ref<Lumaris::LobbyEvent> lobbyEvent;
  Ref<Lumaris::LobbyRank> lobbyRank;
  Ref<Lumaris::LobbyTab> lobbyTab;
  Ref<LobbyTopUi> lobbyTopUi;
  Ref<Lumaris::TabSlider> tabSlider;
  Ref<Canvas> lobbyViewCanvas, effectCanvas;
  Ref<Image> imgDimmed;

  /// Walked from left to right.
  std::map<ELobbyType, Ref<LobbyViewBase>> _lobbyByType;
  Ref<LobbyTutorialView> _lobbyTutorialView;
  std::vector<std::function<void()>> _onLobbyTabViewChanged;
  std::vector<Ref<Canvas>> _allCanvases;
  std::vector<Ref<GraphicRaycaster>> _allCanvasGraphicRaycasters;
  Subscription _onlineStatus;
  /// Counts the changes told of, so that a word held back behind an alert can see it is outdated.
  int _networkStatusChanges = 0;
  /// The notice of a start that comes home, which the popups of its arrival wait for.
  Task<Ref<PopupServiceShutDown>> _serviceNotice;
  Rect _viewRect;
  Vec2 _fittedScreen{};
};

}  // namespace Lumaris
