/*
 * Binds buttons to callbacks and keeps track of the subscriptions. Bind makes each button
 * subscription, which is then recorded twice: in `_disposables`, to end with the rest, and in
 * `_buttonDisposables`, so that a new binding can replace the button's old one.
 */
#include "game/ui/UiItem.h"

#include <stdexcept>

#include "game/framework/sound/SoundManager.h"

namespace Lumaris {
namespace {

void RequireButton(const Ref<Button>& target) {
  if (!target) throw std::invalid_argument("[UiItem] The button is missing");
}

}  // namespace

void UiItem::SetButtonAction(Ref<Button> target, Action callback, ButtonType type) {
  // This also rejects a missing button, before `target->Clicked` is reached.
  RemoveButtonAction(target);
  _buttonDisposables[target] = {Bind(target->Clicked, std::move(callback), type)};
}

void UiItem::SetButtonAction(Ref<Button> target, std::function<void(Ref<Button>)> callback,
                             ButtonType type) {
  const Action withButton = [target, callback] {
    if (callback) callback(target);
  };
  SetButtonAction(target, withButton, type);
}

// Press and release are bound alike, so one hold plays the sound twice. It replaces a click
// binding of the same button, and the reverse.
void UiItem::SetButtonHoldAction(Ref<Button> target, Action holdDown, Action holdUp,
                                 ButtonType type) {
  RemoveButtonAction(target);
  _buttonDisposables[target] = {Bind(target->PointerDown, std::move(holdDown), type),
                                Bind(target->PointerUp, std::move(holdUp), type)};
}

Subscription UiItem::Bind(Signal<>& signal, Action callback, ButtonType type) {
  const Subscription subscription = signal.Subscribe(this, [callback, type] {
    SoundManager::PlaySfx(type == ButtonType::Normal ? "sfx_ui_button" : "sfx_ui_select");
    if (callback) callback();
  });
  AddDisposable(subscription);
  return subscription;
}

void UiItem::RemoveButtonAction(Ref<Button> target) {
  RequireButton(target);
  auto entry = _buttonDisposables.extract(target);
  if (!entry) return;
  for (Subscription& subscription : entry.mapped()) subscription.Dispose();
}

bool UiItem::HasButtonAction(Ref<Button> target) const {
  RequireButton(target);
  return _buttonDisposables.contains(target);
}

void UiItem::AddDisposable(Subscription subscription) {
  // Ended subscriptions are dropped first, so that rebinding does not make the list grow for good.
  std::erase_if(_disposables, [](const Subscription& old) { return !old.IsActive(); });
  _disposables.push_back(std::move(subscription));
}

void UiItem::DisposeItems() {
  // The member is emptied before the first Dispose, so a subscription added meanwhile lands in the
  // new list and not in the one being walked.
  for (Subscription& subscription : std::exchange(_disposables, {})) subscription.Dispose();
}

// An override has to call this one, or the subscriptions are not disposed of here.
void UiItem::OnDestroy() { DisposeItems(); }

}  // namespace Lumaris
