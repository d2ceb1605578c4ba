// An event that others subscribe to.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/lifetime/Ref.h"

namespace Velmora {

/// A handle that can end a subscription early. Dropping the handle does not end it.
class Subscription {
 public:
  struct Slot {
    Ref<Owner> owner;  ///< Empty once disposed.
  };

  Subscription() = default;
  explicit Subscription(std::weak_ptr<Slot> slot) : _slot(std::move(slot)) {}

  void Dispose() {
    if (const auto slot = std::exchange(_slot, {}).lock()) slot->owner = nullptr;
  }
  bool IsActive() const {
    const auto slot = _slot.lock();
    return slot && slot->owner;
  }

 private:
  std::weak_ptr<Slot> _slot;
};

template <typename... Args>
class Signal {
 public:
  /// Calls `callback` until `owner` is destroyed or the handle is disposed.
  Subscription Subscribe(Ref<Owner> owner, std::function<void(Args...)> callback) {
    std::erase_if(_slots, [](const auto& slot) { return !slot->owner; });
    auto slot = std::make_shared<Slot>();
    slot->owner = std::move(owner);
    slot->callback = std::move(callback);
    _slots.push_back(slot);
    return Subscription(slot);
  }

  /// Subscribers may come, go, throw or destroy the signal meanwhile.
  void Emit(Args... args) const {
    for (const auto& slot : std::vector(_slots)) {
      if (slot->owner) InvokeFor(*slot->owner, [&] { slot->callback(args...); });
    }
  }

  void Clear() {
    for (const auto& slot : std::exchange(_slots, {})) slot->owner = nullptr;
  }

 private:
  struct Slot : Subscription::Slot {
    std::function<void(Args...)> callback;
  };

  std::vector<std::shared_ptr<Slot>> _slots;
};

}  // namespace Velmora
