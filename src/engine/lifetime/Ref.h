// How everything but the tree holds a node, a component or any other owner.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/lifetime/Owner.h"

namespace Velmora {

struct DeadReference : std::logic_error {
  using std::logic_error::logic_error;
};

[[noreturn]] void ThrowDeadReference(bool wasSet, const char* function);

/// Tests false from the object's destruction on, and throws rather than dangles when used then.
/// `T` may be incomplete wherever no pointer is converted.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <typename U>
    requires std::convertible_to<U*, T*>
  Ref(U* object) : Ref(object, object ? object->GetLifeline() : nullptr) {}
  template <typename U>
    requires std::convertible_to<U*, T*>
  Ref(const Owned<U>& object) : Ref(object.get()) {}
  template <typename U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
  Ref(const Ref<U>& other) : Ref(other.Get(), other.GetLifeline()) {}

  Ref(const Ref& other) : Ref(other._object, other._lifeline) {}
  Ref(Ref&& other) noexcept
      : _object(std::exchange(other._object, nullptr)),
        _lifeline(std::exchange(other._lifeline, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(_object, other._object);
    std::swap(_lifeline, other._lifeline);
    return *this;
  }
  ~Ref() {
    if (_lifeline) _lifeline->Release();
  }

  /// Null once destroyed. Never keep the pointer past a wait or a frame.
  T* Get() const { return _lifeline && _lifeline->owner ? _object : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    if (!_lifeline || !_lifeline->owner) ThrowDeadReference(_lifeline, __PRETTY_FUNCTION__);
    return _object;
  }
  T& operator*() const { return *operator->(); }

  /// Empty when the object is not a `U`.
  template <typename U>
  Ref<U> As() const {
    return dynamic_cast<U*>(Get());
  }

  // Two references compare by identity, also after the object is gone, so they serve as keys.
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return _lifeline == other.GetLifeline();
  }
  template <typename U>
  bool operator==(const U* object) const {
    return _lifeline == (object ? object->GetLifeline() : nullptr);
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  Lifeline* GetLifeline() const { return _lifeline; }

 private:
  Ref(T* object, Lifeline* lifeline) : _object(object), _lifeline(lifeline) {
    if (_lifeline) ++_lifeline->holders;
  }

  T* _object = nullptr;
  Lifeline* _lifeline = nullptr;
};

template <typename T>
Ref(T*) -> Ref<T>;

/// A reference to one use of a pooled object: it also tests false once that has been recycled.
template <typename T>
class Lease {
 public:
  Lease() = default;
  Lease(Ref<T> ref)
      : _ref(std::move(ref)), _generation(_ref ? _ref.GetLifeline()->generation : 0) {}
  Lease(T* object) : Lease(Ref<T>(object)) {}

  explicit operator bool() const { return _ref && _ref.GetLifeline()->generation == _generation; }
  /// Empty when stale.
  Ref<T> Lock() const { return *this ? _ref : nullptr; }
  T* operator->() const {
    if (!*this) ThrowDeadReference(true, __PRETTY_FUNCTION__);
    return _ref.Get();
  }

 private:
  Ref<T> _ref;
  uint32_t _generation = 0;
};

}  // namespace Velmora

/// The order of a hashed container differs from run to run: never let it decide anything.
template <typename T>
struct std::hash<Velmora::Ref<T>> {
  size_t operator()(const Velmora::Ref<T>& ref) const {
    return std::hash<const void*>()(ref.GetLifeline());
  }
};
