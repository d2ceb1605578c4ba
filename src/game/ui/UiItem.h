// The base of every screen element that owns buttons: one way to bind them, with the interface
// sound, and one place where its subscriptions end.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/lifetime/Signal.h"
#include "engine/ui/Button.h"
#include "game/Namespace.h"

namespace Lumaris {

class UiItem : public Component {
 public:
  /// Chooses the sound of a press.
  enum class ButtonType { Normal, Select };
  using Action = std::function<void()>;

  // A button has one binding at a time. A missing callback still plays the sound; a missing
  // button throws `std::invalid_argument`.
  void SetButtonAction(Ref<Button> target, Action callback, ButtonType type = ButtonType::Normal);
  void SetButtonAction(Ref<Button> target, std::function<void(Ref<Button>)> callback,
                       ButtonType type = ButtonType::Normal);
  void SetButtonHoldAction(Ref<Button> target, Action holdDown, Action holdUp,
                           ButtonType type = ButtonType::Normal);
  void RemoveButtonAction(Ref<Button> target);
  /// Stays true after `DisposeItems`.
  bool HasButtonAction(Ref<Button> target) const;

  /// Has a further subscription end with the others.
  void AddDisposable(Subscription subscription);
  void DisposeItems();

 protected:
  void OnDestroy() override;

 private:
  Subscription Bind(Signal<>& signal, Action callback, ButtonType type);

  std::vector<Subscription> _disposables;
  std::unordered_map<Ref<Button>, std::vector<Subscription>> _buttonDisposables;
};

}  // namespace Lumaris
