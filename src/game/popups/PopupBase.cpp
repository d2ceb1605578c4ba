/*
 * Runs a popup's life: set up by `Initialize`, shown by `OpenPopup` or queued by `ReservePopup`,
 * and ended by `ClosePopup`, which hands the results to the callbacks. The opening, closing and
 * reserved flags keep these overlapping tasks apart: a close waits for a running opening, a second
 * close is dropped, and closing a reserved popup cancels its turn. The manager's lists are updated
 * along the way, and the popup ends either destroyed or cached for another round through
 * `Initialize`.
 */
#include "game/popups/PopupBase.h"

#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/popups/PopupManager.h"

namespace Lumaris {
namespace {

constexpr float PlainFadeSeconds = 0.3f;
/// How long a close takes whose animator has gone before it began, or while it began.
constexpr float LostAnimatorSeconds = 1;

// Drops the fraction of a millisecond: 1.2345 seconds waits for 1.234.
WaitSeconds WaitWholeMilliseconds(float seconds) {
  return WaitSeconds(TruncateToInt(seconds * 1000) / 1000.0);
}

}  // namespace

void PopupBase::BindFields(Fields& fields) {
  BIND_OPTIONAL(disableOpenAnim, disableCloseAnim, blockClosePopupByTouchOutside,
                blockClosePopupByBackButton);
}

void PopupBase::Initialize(const PopupAttribute& attribute) {
  _popupAttribute = attribute;
  _popupAnimator = OwnNode().GetComponent<Animator>();
  // An animator without states counts as none, so the popup opens with the plain fade.
  if (_popupAnimator && !_popupAnimator->HasStates()) _popupAnimator = nullptr;
  _isPopupAnimatorSet = static_cast<bool>(_popupAnimator);
  CallbackParams = {};
  _isAnswered = false;

  const Ref<Node> container = OwnNode().Find(DimmedContainer);
  if (container) _dimmedImages = container->GetComponentsInChildren<Image>(true);
  if (blockClosePopupByTouchOutside) return;
  for (const Ref<Image>& image : _dimmedImages) {
    const Ref<Button> button = image->GetNode()->GetComponent<Button>();
    if (button)
      SetButtonAction(button, [this] {
        // The hook goes first because `TakeAsDismissed` acts only on a popup that is closing. If
        // an override keeps the popup open, its question can still be answered.
        OnDimmedBgClicked();
        TakeAsDismissed();
      });
  }
}

Task<> PopupBase::OpenPopup(Action onOpened, PopupCallback onClosed) {
  const Ref<PopupManager> manager = PopupManager::Instance();
  ScopedFlag opening(_isOpening);
  AddCloseCallback(std::move(onClosed));
  manager->AddActivePopup(this);

  // A hook that fails must not leave an unseen popup on top of the stack.
  InvokeFor(*this, [this] { PreOpen(); });
  SetActive(true);
  InvokeFor(*this, [this] { OnPostActive(); });

  if (!_popupAnimator || disableOpenAnim) {
    SetDimmedBackground(0, DimmedAlphaValue, PlainFadeSeconds);
    // Waits one frame, not the whole fade, so `PostOpen` runs while the background is still
    // darkening.
    co_await NextFrame();
  } else {
    const float length = PlayAnimation(GetAnimationOpenLabel());
    SetDimmedBackground(0, DimmedAlphaValue, length);
    co_await WaitWholeMilliseconds(length);
  }

  InvokeFor(*this, [this] { PostOpen(); });
  // Lowered before the callbacks, so that they see an opened popup and a waiting close can go on.
  opening.Release();
  if (onOpened) InvokeFor(*manager, onOpened);
  OnPopupOpened.Emit();
}

Task<> PopupBase::ReservePopup(Action onOpened, PopupCallback onClosed) {
  const Ref<PopupManager> manager = PopupManager::Instance();
  SetActive(false);
  AddCloseCallback(std::move(onClosed));
  _isReserved = true;
  manager->AddReservedPopup(this);
  // A close also clears `_isReserved`, which ends the wait; the exchange below then finds false
  // and the popup never opens.
  co_await WaitFor([&] { return !_isReserved || manager->ActivePopupCount() == 0; });
  // `onClosed` is already registered, so it is not passed on; a second entry would run it twice.
  if (std::exchange(_isReserved, false)) co_await OpenPopup(std::move(onOpened));
}

Task<> PopupBase::ClosePopup(PopupCallback onClosed, bool destroy) {
  if (_isClosing) co_return;
  const Ref<PopupManager> manager = PopupManager::Instance();
  ScopedFlag closing(_isClosing);
  if (_isOpening) co_await TaskExtension::WaitUntil([this] { return !_isOpening; });
  AddCloseCallback(std::move(onClosed));
  // A popup still waiting for its turn was never shown, so it skips the closing hooks and
  // animation but still runs its callbacks.
  if (!std::exchange(_isReserved, false)) co_await Hide();

  // What its callbacks have been told is its answer.
  _isAnswered = true;
  // For the manager, so that what a callback starts outlives this popup.
  for (const PopupCallback& callback : std::exchange(_onClosed, {})) {
    if (manager) InvokeFor(*manager, [&] { callback(CallbackParams); });
  }
  OnPopupClosed.Emit(CallbackParams);
  // A callback may have reset the app.
  if (!Exists()) co_return;

  manager->RemoveActivePopup(this);
  closing.Release();
  // `DontDestroyed` wins over `destroy`: with both true the popup goes to the cache.
  if (destroy && !_popupAttribute.DontDestroyed) co_return DestroyPopup();
  DisposeItems();
  manager->CachePopup(this);
}

Task<> PopupBase::Hide() {
  InvokeFor(*this, [this] { PreClose(); });
  if (!_isPopupAnimatorSet || disableCloseAnim) {
    SetActive(false);
  } else if (!_popupAnimator) {
    co_await WaitSeconds(LostAnimatorSeconds);
  } else {
    PlayAnimation(GetAnimationCloseLabel());
    co_await NextFrame();
    // Tested again because the animator may have gone during the frame just awaited.
    const float length = _popupAnimator ? _popupAnimator->StateLength() : LostAnimatorSeconds;
    SetDimmedBackground(DimmedAlphaValue, 0, length);
    co_await WaitWholeMilliseconds(length);
  }
  InvokeFor(*this, [this] { PostClose(); });
}

void PopupBase::ClosePopupByBackButton(PopupCallback onClosed, bool destroy) {
  ClosePopup(std::move(onClosed), destroy);
}

void PopupBase::DestroyPopup() {
  // Only destruction gives the atlas back; a cached popup does not come through here.
  if (!_popupAttribute.Atlas.empty()) {
    SpriteManager::Instance()->RemoveAtlas(std::string(_popupAttribute.Atlas));
  }
  DestroyNode();
}

Task<Hashtable> PopupBase::AwaitClosed(Ref<PopupBase> popup) {
  if (!popup) co_return {};
  const Completion<Hashtable> closed;
  // Hears only a close still to come, so call it before the popup has closed.
  Subscription subscription = popup->OnPopupClosed.Subscribe(
      &Owner::Current(), [closed](const Hashtable& results) { closed.Set(results); });
  const ScopeGuard unsubscribe([&] { subscription.Dispose(); });
  co_return co_await closed;
}

void PopupBase::SetDimmedBackground(float start, float end, float duration) {
  // Under another dimmer the images only catch taps, so that the screen is not darkened twice.
  const bool darkens = _popupAttribute.ForceDimmed || !PopupManager::Instance()->IsDimmed(this);
  for (const Ref<Image>& image : _dimmedImages) {
    // A fade still running from the opening would otherwise work against the new one.
    KillTweens(image);
    image->SetActive(true);
    // Never darker than it is: a popup that opened under another's dimmer must not flash on close.
    image->SetAlpha(darkens ? std::min(start, image->Alpha()) : 0);
    if (darkens) TweenAlpha(image, end, duration);
  }
}

Task<> PopupBase::DisplayPopupAnimation(std::string label, Action callback) {
  if (_popupAnimator) co_await WaitWholeMilliseconds(PlayAnimation(label));
  if (callback) callback();
}

bool PopupBase::PopupClosableByBackButton() const {
  return !blockClosePopupByBackButton && IsClosableByBackButton();
}

bool PopupBase::IsClosingAround(const Node& node) {
  const Ref<PopupBase> popup = node.GetComponentInParent<PopupBase>();
  return popup && popup->IsClosing();
}

void PopupBase::SetCloseButton(Ref<Button> button) {
  SetButtonAction(std::move(button), [this] {
    ClosePopup();
    TakeAsDismissed();
  });
}

void PopupBase::Answer(std::string key, bool value) {
  // Set before anything else, so of two presses, true and then false, the result stays true.
  // `ClosePopup` sets it too, just before the callbacks, after which an answer would reach nobody.
  if (std::exchange(_isAnswered, true)) return;
  AddCallbackParam(std::move(key), value);
  if (!_isClosing) ClosePopup();
}

// Needs a live animator; the callers test for one first.
float PopupBase::PlayAnimation(const std::string& label) {
  _popupAnimator->Rebind();
  _popupAnimator->Play(label);
  return _popupAnimator->StateLength();
}

void PopupBase::AddCloseCallback(PopupCallback onClosed) {
  if (onClosed) _onClosed.push_back(std::move(onClosed));
}

}  // namespace Lumaris
