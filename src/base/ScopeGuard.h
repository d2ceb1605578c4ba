// Work that must happen on every way out of a scope, a stopped task's included.
#pragma once

#include <utility>

namespace Velmora {

/// Runs `action` when the scope ends, unless dismissed. The action must not throw.
template <typename Action>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(Action action) : _action(std::move(action)) {}
  ~ScopeGuard() {
    if (_armed) _action();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

  void Dismiss() { _armed = false; }

 private:
  Action _action;
  bool _armed = true;
};

/// Holds a busy flag up until the scope ends, or until released.
class [[nodiscard]] ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : _flag(&flag) { flag = true; }
  ~ScopedFlag() { Release(); }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

  void Release() {
    if (_flag) *std::exchange(_flag, nullptr) = false;
  }

 private:
  bool* _flag;
};

}  // namespace Velmora
