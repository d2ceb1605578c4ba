/*
 * Sets up the lobby's root, lays its five tabs out in one strip, and switches, shows and hides
 * them. Init must run first, since it fills the map of tabs and the list of raycasters that the
 * other methods walk. The current tab is kept in the TabSlider rather than here, so a slide, a
 * jump and a change of screen size all go by one value. Hiding moves the root far away and turns
 * off its camera and raycasters, without deactivating it.
 */
#include "game/lobby/LobbyMain.h"

#include <algorithm>
#include <utility>

#include "base/Enum.h"
#include "base/Numbers.h"
#include "engine/assets/Fields.h"
#include "engine/host/Host.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/lobby/LobbyViewBase.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/events/LobbyEvent.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/lobby/rank/LobbyRank.h"
#include "game/lobby/shell/LobbyTab.h"
#include "game/lobby/shell/LobbyTopUi.h"
#include "game/lobby/shell/TabSlider.h"
#include "game/lobby/shop/LobbyShop.h"
#include "game/lobby/tutorial/LobbyTutorialView.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"
#include "game/ui/CanvasUtil.h"

namespace Lumaris {
namespace {

constexpr Vec3 HiddenPosition{10000, 0, -10000};
constexpr float DimmedAlpha = 0.8f;
constexpr float DimSeconds = 0.5f;
constexpr float NetworkNoticeSeconds = 2;

}  // namespace

void LobbyMain::BindFields(Fields& fields) {
  BIND(targetCamera, lobbyShop, lobbyDeck, lobbyHome, lobbyEvent, lobbyRank);
  BIND(lobbyTab, lobbyTopUi, tabSlider, lobbyViewCanvas, effectCanvas, imgDimmed);
}

void LobbyMain::OnEnable() {
  _onlineStatus = NetworkHelper::OnOnlineStatusChange.Subscribe(
      this, [this](bool isOnline) { TellOfNetworkStatus(isOnline); });
}

void LobbyMain::OnDisable() {
  _onlineStatus.Dispose();
  // Outdates a word still waiting behind an alert, which would otherwise appear after the lobby
  // was disabled.
  ++_networkStatusChanges;
}

Task<> LobbyMain::TellOfNetworkStatus(bool isOnline) {
  const int change = ++_networkStatusChanges;
  // An alert that the network is gone stays until the player answers it, and the word that it is
  // back must not stand beside it; a later change outdates the word.
  const Ref<PopupManager> popups = PopupManager::Instance();
  const auto isClear = [popups] { return !popups->HasSameTypePopup<PopupAlert>(); };
  if (isOnline && !isClear()) co_await WaitFor(isClear);
  // If coming online was change 2 and the network drops again as change 3 while it waits, 2 no
  // longer matches and the word is dropped.
  if (change != _networkStatusChanges) co_return;
  const char* key = isOnline ? "NETWORK_STATUS_RECONNECTED" : "NETWORK_STATUS_DISCONNECTED";
  popups->ShowNotification(LocaleUtil::ToLocale(key), NetworkNoticeSeconds);
}

void LobbyMain::OnUpdate() {
  // Until the home tab is ready, the layout is left to Init. SetResolution records the new size,
  // so one change of the screen is handled once.
  if (!lobbyHome->Initialized || _fittedScreen == Host::Current().ScreenSize()) return;
  SetResolution();
  // The tabs have a new width, so the strip must be put back on the current one.
  tabSlider->ShowTabImmediately(CurrentLobbyType());
}

Task<> LobbyMain::Init() {
  SetActive(true);
  CollectCanvases();
  // Must be filled before SetResolution, which places the tabs by walking this map.
  _lobbyByType = {{ELobbyType::Shop, lobbyShop},
                  {ELobbyType::Deck, lobbyDeck},
                  {ELobbyType::Home, lobbyHome},
                  {ELobbyType::Event, lobbyEvent},
                  {ELobbyType::Rank, lobbyRank}};
  SetResolution();
  SetCurrentLobbyType(ELobbyType::Home);
  co_await NextFrame();

  for (const auto& [type, view] : _lobbyByType) view->Init();
  lobbyTab->Init();
  lobbyTopUi->Init();
  tabSlider->Init();
  // The tabs were started without waiting for each other, so this lasts as long as the slowest of
  // them.
  co_await WaitFor([this] {
    return std::ranges::all_of(_lobbyByType, [](auto& tab) { return tab.second->Initialized; });
  });

  lobbyHome->PrevShow();
}

void LobbyMain::CollectCanvases() {
  const int upperLayer = Scene::LayerIndex("UpperPopup");
  _allCanvases = OwnNode().GetComponentsInChildren<Canvas>(true);
  for (const Ref<Canvas>& canvas : _allCanvases) {
    const bool isUpper = canvas->GetNode()->Layer() == upperLayer;
    // Canvases on the upper layer draw with the popups' camera, which SetShown does not switch off
    // with the lobby's own.
    canvas->SetCamera(isUpper ? PopupManager::Instance()->UpperPopupCamera() : targetCamera);
    if (const auto raycaster = canvas->GetNode()->GetComponent<GraphicRaycaster>()) {
      // Kept so that SetShown can stop and restore the pointer for the whole lobby.
      _allCanvasGraphicRaycasters.push_back(raycaster);
    }
  }
}

Task<> LobbyMain::SetResolution() {
  _fittedScreen = Host::Current().ScreenSize();
  const float match = GetMatchWidthOrHeight();
  for (const auto& scaler : OwnNode().GetComponentsInChildren<CanvasScaler>(true)) {
    CanvasUtil::SetScreenMatch(scaler, match);
  }
  // Must come before CanvasSize is read, so that the width reflects the new match.
  Canvas::FitAll();

  // A match of 0 gives tabs the standard width; any other takes the canvas's real width, cut to a
  // whole number.
  const int tabWidth = match == 0 ? CanvasUtil::StandardWidth : TruncateToInt(CanvasSize().x);
  for (const auto& [type, view] : _lobbyByType) {
    // The enum's value is the slot: with tabs 1000 wide, Shop stands at -2000, Home at 0 and Rank
    // at 2000.
    RectOf(view->GetNode())->SetAnchoredPosition({tabWidth * ToInt(type), 0});
  }
  tabSlider->SetSize(tabWidth);

  // ViewRect keeps its former value until the next frame, so callers that need the new one must
  // await this task.
  co_await NextFrame();
  _viewRect = lobbyViewCanvas->GetRect()->LocalRect();
}

float LobbyMain::GetMatchWidthOrHeight() const { return CanvasUtil::ScreenMatch(); }

Vec2 LobbyMain::CanvasSize() const { return lobbyViewCanvas->Size(); }

Ref<Node> LobbyMain::EffectTransform() const { return effectCanvas->GetNode(); }

// Unlike ShowTabImmediately, this refreshes the tab even if it is already the current one, as it
// can be after a match. It also clears a dimmer left on.
void LobbyMain::ShowLobby(ELobbyType type) {
  PopupManager::Instance()->UpdateCamera(false);
  SetCurrentLobbyType(type);
  lobbyTopUi->PrevShow();
  PlaceTab(type);
  imgDimmed->SetActive(false);
  SetShown(true);
}

void LobbyMain::ShowTabImmediately(ELobbyType type) {
  // Read before SetCurrentLobbyType overwrites it, since the old tab is told last, once the new
  // one is in place.
  const ELobbyType previous = CurrentLobbyType();
  if (previous == type) return;
  SetCurrentLobbyType(type);
  PlaceTab(type);
  GetLobbyByType(previous)->PostHide();
}

void LobbyMain::PlaceTab(ELobbyType type) {
  GetLobbyByType(type)->PrevShow();
  tabSlider->ShowTabImmediately(type);
  lobbyTab->SetCurrentTab(type);
}

void LobbyMain::HideLobby() {
  PopupManager::Instance()->UpdateCamera(true);
  DestroyTutorialView();
  SetShown(false);
}

void LobbyMain::SetShown(bool shown) {
  targetCamera->SetEnabled(shown);
  OwnNode().SetPosition(shown ? Vec3(0) : HiddenPosition);
  for (const Ref<GraphicRaycaster>& raycaster : _allCanvasGraphicRaycasters) {
    // A canvas may have been destroyed since Init collected its raycaster.
    if (raycaster) raycaster->SetEnabled(shown);
  }
  // Rewards may take off in this very frame, and the effect layer follows another camera.
  Canvas::FitAll();
}

void LobbyMain::MoveLobby(ELobbyType target) {
  if (target == CurrentLobbyType()) return;
  // Brought up to date before the slide, because the tab comes into view while it moves.
  GetLobbyByType(target)->PrevShow();
  tabSlider->MoveTab(target, [this] {
    // Walks a copy, so that a callback may add callbacks or clear the list.
    for (const auto& callback : std::vector(_onLobbyTabViewChanged)) callback();
  });
}

ELobbyType LobbyMain::CurrentLobbyType() const { return tabSlider->CurrentLobbyType; }

void LobbyMain::SetCurrentLobbyType(ELobbyType type) { tabSlider->CurrentLobbyType = type; }

void LobbyMain::UpdateAllView() {
  for (const auto& [type, view] : _lobbyByType) view->UpdateView();
}

void LobbyMain::AddLobbyTabMovedCallback(std::function<void()> callback) {
  _onLobbyTabViewChanged.push_back(std::move(callback));
}

void LobbyMain::DisplayDimmedImage(bool show) {
  // An unfinished fade-out would otherwise go on and deactivate the image just shown.
  KillTweens(imgDimmed);
  if (!show) {
    TweenAlpha(imgDimmed, 0, DimSeconds).OnComplete(this, [this] { imgDimmed->SetActive(false); });
    return;
  }
  imgDimmed->SetActive(true);
  imgDimmed->SetAlpha(0);
  TweenAlpha(imgDimmed, DimmedAlpha, DimSeconds);
}

void LobbyMain::HideTutorialView() {
  DisplayDimmedImage(false);
  if (_lobbyTutorialView) _lobbyTutorialView->Hide();
}

void LobbyMain::DestroyTutorialView() {
  // The member is emptied before disposing, so a call that comes back here meanwhile finds nothing
  // to dispose twice.
  const Ref<LobbyTutorialView> view = std::exchange(_lobbyTutorialView, nullptr);
  if (view) view->Dispose();
  // Disposing may have destroyed it already.
  if (view) view->DestroyNode();
}

}  // namespace Lumaris
