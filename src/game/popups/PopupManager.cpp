/*
 * Creates popups, keeps the stack of open ones and caches those that may be reused.
 * `CreatePopupAsync` makes a hidden popup, `Present` fills it and starts its opening or its wait,
 * and the popup reports back through `AddActivePopup`, `RemoveActivePopup` and `CachePopup`. The
 * open, reserved and unbidden lists can hold the same popup, so a closed one is removed from all
 * three. Popups can vanish during a close, which is why references are tested again after one.
 */
#include "game/popups/PopupManager.h"

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/app/GameManager.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/popups/common/Notification.h"
#include "game/popups/common/PopupAlert.h"
#include "game/popups/common/PopupLoading.h"

namespace Lumaris {
namespace {

constexpr float SystemDimSeconds = 0.3f;

}  // namespace

void PopupManager::BindFields(Fields& fields) {
  BIND(camera, upperPopupCamera, canvas, popupContainer, alertContainer, cachedPopupContainer,
       imgDimmed, notification);
}

// Every frame, so that no way of going back to play leaves an alert of the game's own over it.
void PopupManager::OnUpdate() {
  if (_unbiddenPopups.empty() || !IsLivePlay()) return;
  // The list is emptied before the loop because closing a popup erases from it.
  for (const Ref<PopupBase>& popup : std::exchange(_unbiddenPopups, {})) {
    if (popup) ClosePopup(popup);
  }
}

bool PopupManager::IsLivePlay() {
  const Ref<GameManager> game = GameManager::Existing();
  return game && game->IsLivePlay();
}

Task<> PopupManager::Initialize() {
  imgDimmed->SetAlpha(0);
  _popupLoading = co_await CreatePopupAsync<PopupLoading>();
  camera->SetActive(true);
}

void PopupManager::UpdateCamera(bool isInGame) {
  for (const Ref<Camera>& each : {camera, upperPopupCamera}) {
    each->OrthographicSize = isInGame ? 640 : 720;
    each->GetNode()->SetPosition(isInGame ? Vec3(360, 640, -500) : Vec3(0, 0, -500));
  }
}

Vec2 PopupManager::CanvasSize() const { return canvas->Size(); }

Task<Ref<PopupBase>> PopupManager::CreatePopupAsync(std::type_index type,
                                                    PopupAttribute attribute) {
  // Requests are not queued: one that arrives during another creation gets null, as a forbidden
  // duplicate or a failed load does. `AwaitTurn` waits for the running creation to end.
  if (_isCreating) co_return nullptr;
  if (IsDuplicate(type, attribute)) {
    Log::Info("[PopupManager] Don't Create the Popup - Not Allowed Duplication");
    co_return nullptr;
  }
  const ScopedFlag creating(_isCreating);

  // Taken out of the cache, so the same object cannot be handed out twice.
  Ref<PopupBase> popup = std::exchange(_cachedPopup[type], nullptr);
  if (!popup) {
    const Ref<Node> node =
        co_await InstantiateAsync(std::string(attribute.AssetKey), cachedPopupContainer);
    if (!node) co_return nullptr;
    popup = node->GetComponent<PopupBase>();
  }
  popup->SetActive(false);
  // The comparison is by exact type, so a class derived from `PopupAlert` goes with the ordinary
  // popups. `LayerOf` later reads the layer from this parent.
  popup->GetNode()->SetParent(type == typeid(PopupAlert) ? alertContainer : popupContainer, false);
  // Needed for a cached popup too, as it clears the results and the answer of its last use.
  popup->Initialize(attribute);
  if (!attribute.Atlas.empty()) {
    co_await SpriteManager::Instance()->LoadTemporaryAtlasAsync(std::string(attribute.Atlas));
  }
  popup->GetNode()->SetLocalScale(1);
  RectOf(popup)->Fill();
  co_return popup;
}

Task<> PopupManager::AwaitTurn() {
  if (_isCreating) co_await WaitFor([this] { return !_isCreating; });
}

bool PopupManager::IsHome() {
  const Ref<GameManager> game = GameManager::Existing();
  return !game || game->IsLobby();
}

Task<> PopupManager::AwaitHome() {
  if (!IsHome()) co_await WaitFor(IsHome);
}

void PopupManager::Present(Ref<PopupBase> popup, const Action& setUp, ShowOptions options) {
  // If `setUp` throws, the popup is destroyed; otherwise it would stay hidden in its container
  // with nobody to open it.
  ScopeGuard discard([&] {
    if (popup) popup->DestroyPopup();
  });
  {
    const OwnerScope scope(*popup);
    setUp();
  }
  discard.Dismiss();
  if (options.unbidden) _unbiddenPopups.push_back(popup);
  if (options.reserve) {
    popup->ReservePopup(nullptr, std::move(options.onClosed));
  } else {
    popup->OpenPopup(nullptr, std::move(options.onClosed));
  }
}

PopupCallback PopupManager::IgnoringResults(Action callback) {
  if (!callback) return nullptr;
  return [callback = std::move(callback)](const Hashtable&) { callback(); };
}

bool PopupManager::IsDuplicate(std::type_index type, const PopupAttribute& attribute) const {
  if (attribute.AllowDuplication) return false;
  return FindByType(_currentPopups, type) || FindByType(_reservedPopups, type);
}

Ref<PopupBase> PopupManager::FindByType(const PopupList& popups, std::type_index type) {
  // From the newest back, so the latest of several duplicates is found. The type must match
  // exactly; a subclass does not count as its base.
  for (auto popup = popups.rbegin(); popup != popups.rend(); ++popup) {
    const PopupBase* candidate = popup->Get();
    if (candidate && type == typeid(*candidate)) return *popup;
  }
  return nullptr;
}

Ref<PopupBase> PopupManager::GetActiveLastPopup() const {
  // On an empty stack the index wraps round and `at` throws `std::out_of_range`.
  return _currentPopups.at(_currentPopups.size() - 1);
}

bool PopupManager::HasOpenedSamePopup(Ref<PopupBase> popup) const {
  return std::ranges::any_of(
      _currentPopups, [&](const auto& open) { return open->AssetKey() == popup->AssetKey(); });
}

// The stack is the order on screen, which is what the back key and every reader of the top
// popup go by: the loading overlay lies above the popups, and alerts above both, whenever each of
// them opened. Within its layer the last to open is drawn last.
void PopupManager::AddActivePopup(Ref<PopupBase> popup) {
  std::erase(_reservedPopups, popup);
  const int layer = LayerOf(popup);
  if (popup != _popupLoading) popup->GetNode()->SetAsLastSibling();
  // With an ordinary popup, the loading overlay and an alert open (layers 0, 1, 2), a new ordinary
  // popup goes in at index 1, below the overlay, and a new alert goes at the end.
  const auto above = std::ranges::find_if(
      _currentPopups, [&](const Ref<PopupBase>& open) { return LayerOf(open) > layer; });
  _currentPopups.insert(above, std::move(popup));
}

int PopupManager::LayerOf(const Ref<PopupBase>& popup) const {
  if (popup == _popupLoading) return 1;
  return popup && popup->GetNode()->Parent() == alertContainer ? 2 : 0;
}

void PopupManager::AddReservedPopup(Ref<PopupBase> popup) {
  _reservedPopups.push_back(std::move(popup));
}

// Every occurrence, so that a popup opened twice over cannot leave a closed entry on top.
void PopupManager::RemoveActivePopup(Ref<PopupBase> popup) {
  std::erase(_reservedPopups, popup);
  std::erase(_unbiddenPopups, popup);
  std::erase(_currentPopups, popup);
}

void PopupManager::CachePopup(Ref<PopupBase> popup) {
  if (popup != _popupLoading) {
    const PopupBase& object = *popup;
    // `typeid` on the object gives its concrete class, the key by which `CreatePopupAsync` looks
    // it up. The loading overlay stays out of the map, as `_popupLoading` already holds it.
    Ref<PopupBase>& cached = _cachedPopup[typeid(object)];
    if (cached) return;
    cached = popup;
  }
  popup->GetNode()->SetParent(cachedPopupContainer, false);
  popup->SetActive(false);
}

void PopupManager::ClearAllCachedPopups() {
  for (const auto& [type, popup] : std::exchange(_cachedPopup, {})) {
    if (popup) popup->DestroyPopup();
  }
}

void PopupManager::CloseLastPopupByBackButton(PopupCallback callback) {
  if (_currentPopups.empty()) return;
  const Ref<PopupBase> popup = _currentPopups.back();
  // Removed at once, so that a second press during the closing animation reaches the popup below.
  _currentPopups.pop_back();
  const size_t place = _currentPopups.size();

  // The callback must run exactly once, whatever the popup makes of the request.
  const auto pending = std::make_shared<PopupCallback>(std::move(callback));
  // Shared by the request and the subscription below; whichever comes first empties it, and the
  // other does nothing.
  const PopupCallback answer = [pending](const Hashtable& results) {
    if (const PopupCallback once = std::exchange(*pending, nullptr)) once(results);
  };
  // Read before the request, since a close without animation hides the popup straight away.
  const bool wasShown = popup->ActiveSelf();
  popup->ClosePopupByBackButton(answer, true);
  if (popup) popup->TakeAsDismissed();
  // An override may start a close without passing the callback on, so the closing signal delivers
  // it as well.
  if (popup && popup->IsClosing()) {
    popup->OnPopupClosed.Subscribe(this, answer);
    return;
  }
  // A popup that refused stays on screen, so it goes back where it was, or nothing would own it.
  const bool hasRefused = popup && wasShown && popup->ActiveSelf();
  if (hasRefused && !std::ranges::count(_currentPopups, popup)) {
    // Other popups may have closed meanwhile: with a former place of 2 and one popup left, it goes
    // in at 1.
    _currentPopups.insert(_currentPopups.begin() + std::min(place, _currentPopups.size()), popup);
  }
  answer({});
}

void PopupManager::CloseLastPopup(PopupCallback callback) {
  if (!_currentPopups.empty()) ClosePopup(_currentPopups.back(), std::move(callback));
}

void PopupManager::ClosePopup(Ref<PopupBase> popup, PopupCallback callback) {
  // Every occurrence, as in RemoveActivePopup.
  std::erase(_currentPopups, popup);
  // Already off the stack here, so `AwaitAllPopupClosed` does not wait for this popup's closing
  // animation.
  popup->ClosePopup(std::move(callback));
}

void PopupManager::CloseAllPopup() {
  // The braces copy both lists, so closes that remove entries do not disturb the loop. Reserved
  // popups are closed too, or they would open as soon as the stack is empty.
  for (const PopupList& popups : {_currentPopups, _reservedPopups}) {
    for (const Ref<PopupBase>& popup : popups) {
      if (popup) popup->ClosePopup();
    }
  }
  _popupLoadingCount = 0;
  _isLoadingReturning = false;
}

Task<> PopupManager::AwaitAllPopupClosed() {
  co_await WaitFor([this] { return _currentPopups.empty(); });
}

// A popup on its way out does not count, or the one that follows it would never be dimmed.
bool PopupManager::IsDimmed(Ref<PopupBase> exclude) const {
  if (_currentPopups.empty()) return false;
  // A popup is on the stack before it asks this, so it passes itself as `exclude`; its own images
  // would otherwise count as another dimmer.
  return imgDimmed->Alpha() > 0 || std::ranges::any_of(_currentPopups, [&](const auto& popup) {
           return popup != exclude && !popup->IsClosing() && popup->DimmedImageCount() > 0;
         });
}

void PopupManager::SetSystemDimmed(bool dimmed) {
  // A repeated request returns here and leaves the running fade alone instead of restarting it.
  if (dimmed == std::exchange(_isSystemDimmed, dimmed)) return;
  KillTweens(imgDimmed);
  TweenAlpha(imgDimmed, dimmed ? PopupBase::DimmedAlphaValue : 0, SystemDimSeconds);
}

}  // namespace Lumaris
