// The popup manager's entries for alerts, the toast and the loading overlay.

#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Canvas.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/Notification.h"
#include "game/popups/common/PopupAlert.h"
#include "game/popups/common/PopupLoading.h"

namespace Lumaris {
namespace {

// `text` is used as it stands; only the fallback is a key and gets translated.
std::string TextOr(const std::string& text, std::string_view fallbackKey) {
  return IsNullOrEmpty(text) ? LocaleUtil::ToLocale(fallbackKey) : text;
}

// Adapts a yes-or-no callback to the popup's result table. `withoutChoice` is what the callback
// hears when the popup closes with no choice in its results. An empty callback becomes a null
// handler, because calling an empty std::function would throw.
PopupCallback ReportChoice(std::function<void(bool)> callback, bool withoutChoice) {
  if (!callback) return nullptr;
  return [=](const Hashtable& results) {
    callback(results.Get(PopupAlert::KeyChoice, withoutChoice));
  };
}

/// Ends when the popup has closed, which it does once `closesWhen` holds if the player has not
/// closed it before.
Task<> AwaitClosedOrClose(Ref<PopupBase> popup, std::function<bool()> closesWhen) {
  // The popup could not be opened, so there is nothing to wait for.
  if (!popup) co_return;
  if (!closesWhen) {
    co_await PopupBase::AwaitClosed(popup);
    co_return;
  }
  // Shared rather than a plain local, so the close handler and the wait conditions hold the flag
  // themselves and do not point into this coroutine's frame.
  const auto isClosed = std::make_shared<bool>(false);
  Subscription subscription = popup->OnPopupClosed.Subscribe(
      &Owner::Current(), [isClosed](const Hashtable&) { *isClosed = true; });
  // Ends the subscription on every way out, an exception included.
  const ScopeGuard unsubscribe([&] { subscription.Dispose(); });
  co_await WaitFor([popup, isClosed, closesWhen] {
    return *isClosed || !popup || popup->IsClosing() || closesWhen();
  });
  // Closes only a popup that is still open. If the player's own close is already under way, a
  // second one is not started.
  if (popup && !*isClosed && !popup->IsClosing()) popup->ClosePopup();
  // Closing may take a while, so the caller is held until the closed event has come or the popup
  // is gone.
  co_await WaitFor([popup, isClosed] { return *isClosed || !popup; });
}

}  // namespace

// `title` and `contents` are finished texts, while `ok` is a locale key. The setup captures
// copies, since it may run after this function has returned.
PopupManager::Shown<PopupAlert> PopupManager::ShowAlertOneButton(std::string title,
                                                                 std::string contents,
                                                                 Action closeCallback,
                                                                 std::string ok) {
  return ShowWith<PopupAlert>(
      [=](PopupAlert& alert) { alert.SetUpOneButton(title, contents, LocaleUtil::ToLocale(ok)); },
      {IgnoringResults(std::move(closeCallback))});
}

PopupManager::Shown<PopupAlert> PopupManager::ShowAlert(std::string_view contentsKey,
                                                        Action closeCallback) {
  return ShowAlertOneButton(LocaleUtil::ToLocale("POPUP_ALERT_TITLE"),
                            LocaleUtil::ToLocale(contentsKey), std::move(closeCallback));
}

// `unanswered` is passed to the callback when the popup closes without either button having been
// chosen.
PopupManager::Shown<PopupAlert> PopupManager::ShowAlertTwoButton(std::string title,
                                                                 std::string contents,
                                                                 std::function<void(bool)> callback,
                                                                 std::string ok, std::string cancel,
                                                                 bool unanswered) {
  const auto setUp = [=](PopupAlert& alert) {
    alert.SetUpTwoButton(title, contents, LocaleUtil::ToLocale(ok), LocaleUtil::ToLocale(cancel));
  };
  return ShowWith<PopupAlert>(setUp, {ReportChoice(std::move(callback), unanswered)});
}

// `title` is a locale key, but `contents` and the button texts are shown as given, with a key only
// as fallback for an empty button text. Closing without a choice reports true.
PopupManager::Shown<PopupAlert> PopupManager::ShowPopupNetworkError(
    std::function<void(bool)> callback, std::string contents, std::string title, std::string okText,
    std::string retryText) {
  const auto setUp = [=](PopupAlert& alert) {
    alert.SetUpTwoButton(LocaleUtil::ToLocale(title), contents, TextOr(okText, "POPUP_BTN_OK"),
                         TextOr(retryText, "POPUP_BTN_RETRY"));
  };
  return ShowWith<PopupAlert>(
      setUp, {.onClosed = ReportChoice(std::move(callback), true), .unbidden = true});
}

// Returns once the popup has closed, or at once if it did not open. With an empty `closesWhen`,
// only the popup's own closing ends the wait.
Task<> PopupManager::ShowPopupNetworkErrorOneButton(std::string contents, std::string buttonText,
                                                    std::function<bool()> closesWhen) {
  const auto setUp = [=](PopupAlert& alert) {
    alert.SetUpOneButton(LocaleUtil::ToLocale("POPUP_ALERT_TITLE"), contents,
                         TextOr(buttonText, "POPUP_BTN_OK"));
  };
  co_await AwaitClosedOrClose(co_await ShowWith<PopupAlert>(setUp, {.unbidden = true}),
                              std::move(closesWhen));
}

Task<> PopupManager::RaiseAlert(std::string title, std::string contents, Action closeCallback,
                                std::function<bool()> closesWhen) {
  // An alert has to wait while a live play runs, while another popup is being created, or while an
  // alert that counts as its duplicate is up.
  const auto isAccepted = [this] {
    return !IsLivePlay() && !_isCreating && !IsDuplicate(typeid(PopupAlert), PopupAlert::Attribute);
  };
  if (!isAccepted()) co_await WaitFor(isAccepted);
  // Its word stopped being true while it waited its turn.
  if (closesWhen && closesWhen()) {
    // The callback runs although no alert was shown, so a caller that continues from it is not
    // left hanging.
    if (closeCallback) closeCallback();
    co_return;
  }
  co_await AwaitClosedOrClose(
      co_await ShowWith<PopupAlert>(
          [=](PopupAlert& alert) {
            alert.SetUpOneButton(title, contents, LocaleUtil::ToLocale("POPUP_BTN_OK"));
          },
          {.onClosed = IgnoringResults(std::move(closeCallback)), .unbidden = true}),
      std::move(closesWhen));
}

void PopupManager::ShowNotification(std::string text, float seconds) {
  if (!IsNullOrEmpty(text)) notification->Show(std::move(text), seconds);
}

void PopupManager::ShowNotificationWhile(std::string text, std::function<bool()> holds) {
  if (!IsNullOrEmpty(text)) notification->ShowWhile(std::move(text), std::move(holds));
}

void PopupManager::WithdrawNotification(std::string_view text) { notification->Withdraw(text); }

// Overlapping requests share one overlay, and _popupLoadingCount holds those beyond the first.
// Three calls leave it at 2; two HideLoading calls bring it back to 0, and a third closes the
// overlay. A request that joins in does not change the `showCancel` of the one that opened it.
void PopupManager::ShowLoading(bool showCancel) {
  if (!_popupLoading) return;
  const bool isLeaving = _popupLoading->IsClosing();
  // An overlay that is closing does not count as shown, or a new request would vanish along with
  // it.
  if (_isLoadingReturning || (HasSameTypePopup<PopupLoading>() && !isLeaving)) {
    ++_popupLoadingCount;
    return;
  }
  // The last request has only just ended: this one brings the overlay back once it has gone.
  if (isLeaving) {
    // Set before the wait begins, so requests arriving meanwhile are counted instead of starting a
    // second return.
    _isLoadingReturning = true;
    ReturnLoading(showCancel);
    return;
  }
  OpenLoading(showCancel);
}

Task<> PopupManager::ReturnLoading(bool showCancel) {
  co_await WaitFor([this] { return !_popupLoading || !_popupLoading->IsClosing(); });
  // Clears the flag and learns in one step whether the overlay is still wanted; HideLoading may
  // have called the return off during the wait.
  if (std::exchange(_isLoadingReturning, false) && _popupLoading) OpenLoading(showCancel);
}

void PopupManager::OpenLoading(bool showCancel) {
  const Ref<Node> overlay = _popupLoading->GetNode();
  // The parent is set first, because the sibling index below counts among the canvas's children.
  overlay->SetParent(canvas->GetNode(), false);
  overlay->SetSiblingIndex(alertContainer->SiblingIndex());
  overlay->SetLocalScale(1);
  RectOf(overlay)->Fill();
  _popupLoading->SetUp(showCancel);
  _popupLoading->OpenPopup();
}

// Takes back requests in a fixed order: the extra ones first, then a return that is still pending,
// and only then the visible overlay. Testing the count first keeps the overlay up while another
// request still needs it.
void PopupManager::HideLoading() {
  if (!_popupLoading) return;
  if (_popupLoadingCount > 0) {
    --_popupLoadingCount;
  } else if (_isLoadingReturning) {
    // Nothing has been opened again yet, so clearing the flag is enough: ReturnLoading sees it and
    // leaves the overlay closed.
    _isLoadingReturning = false;
  } else {
    _popupLoading->ClosePopup(nullptr, false);
  }
}

}  // namespace Lumaris
