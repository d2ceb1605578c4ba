// Coroutines on the main loop.
//
// A task starts at once and runs to its first real wait. Dropping its handle does not stop it.
// A member task belongs to its object, a static or free one to the owner of its caller; when that
// owner is destroyed or recycled the task stops, and so does whoever awaits it.
#pragma once

#include <coroutine>
#include <optional>
#include <ranges>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/tasks/TaskState.h"

namespace Velmora {
namespace Detail {

template <typename T>
struct TaskAwaiter {
  std::shared_ptr<TaskResult<T>> state;
  bool survivesStop = false;

  bool await_ready() const {
    using enum TaskState::EStatus;
    if (state->Status() == Stopped) return survivesStop;
    return state->Status() != Pending;
  }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> waiter) const {
    waiter.promise().State().Await(*state, survivesStop);
  }
  T await_resume() const {
    state->RethrowFailure();
    if constexpr (std::is_void_v<T>) {
      return;
    } else if constexpr (std::is_copy_constructible_v<T>) {
      return *state->value;
    } else {
      return std::move(*state->value);
    }
  }
};

}  // namespace Detail

template <typename T = void>
class Task {
 public:
  /// A task that has already ended, with a default value.
  Task() : _state(std::make_shared<TaskResult<T>>()) {
    if constexpr (!std::is_void_v<T>) _state->value.emplace();
    _state->Complete();
  }
  explicit Task(std::shared_ptr<TaskResult<T>> state) : _state(std::move(state)) {}

  bool IsRunning() const { return _state->Status() == TaskState::EStatus::Pending; }
  /// It returned, rather than failed or was stopped.
  bool IsDone() const { return _state->Status() == TaskState::EStatus::Done; }
  bool IsStopped() const { return _state->Status() == TaskState::EStatus::Stopped; }

  /// It never resumes. From inside itself, it runs on to its next wait.
  void Stop() const { _state->Stop(); }

  /// For code that cannot wait, such as a test. Throws unless it returned.
  T Result() const {
    if (IsRunning() || IsStopped()) throw std::logic_error("The task has no result");
    return operator co_await().await_resume();
  }

  Detail::TaskAwaiter<T> operator co_await() const { return {_state}; }

 private:
  std::shared_ptr<TaskResult<T>> _state;
};

/// A task of a component that also stops when its node is deactivated.
class Routine : public Task<> {
 public:
  using Task::Task;
};

/// Starts the task that `start` returns for `owner`, whoever it would have belonged to:
/// `Spawn(Owner::Run(), [] { return DownloadSheets(); })`. `start` itself is no coroutine.
template <typename Start>
auto Spawn(Owner& owner, Start&& start) {
  struct Override {
    explicit Override(Owner& owner) { TaskState::OverrideNextOwner(&owner); }
    ~Override() { TaskState::OverrideNextOwner(nullptr); }
  };
  const OwnerScope scope(owner);
  const Override next(owner);
  return start();
}

/// `co_await Outcome(task)` goes on even if `task` is stopped, and then gives an empty optional.
template <typename T>
auto Outcome(Task<T> task) {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  struct Awaiter : Detail::TaskAwaiter<T> {
    std::optional<Value> await_resume() const {
      if (this->state->Status() == TaskState::EStatus::Stopped) return std::nullopt;
      if constexpr (std::is_void_v<T>) {
        Detail::TaskAwaiter<T>::await_resume();
        return Value();
      } else {
        return std::optional<Value>(std::in_place, Detail::TaskAwaiter<T>::await_resume());
      }
    }
  };
  return Awaiter{{task.operator co_await().state, true}};
}

/// A task that a callback ends. Copies share it; if the last goes unset, the task is stopped.
template <typename T = void>
class Completion {
 public:
  Task<T> GetTask() const { return Task<T>(_shared->state); }
  Detail::TaskAwaiter<T> operator co_await() const { return {_shared->state}; }
  bool IsSet() const { return _shared->state->Status() != TaskState::EStatus::Pending; }

  /// Only the first call counts. Awaiters go on with the next due tasks, not inside this call.
  template <typename... Value>
  void Set(Value&&... value) const {
    if (IsSet()) return;
    if constexpr (!std::is_void_v<T>) _shared->state->value.emplace(std::forward<Value>(value)...);
    _shared->state->Complete();
  }

 private:
  struct Shared {
    std::shared_ptr<TaskResult<T>> state = std::make_shared<TaskResult<T>>();
    ~Shared() { state->Stop(); }
  };

  std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

namespace Detail {

template <typename T>
struct PromiseResult {
  std::shared_ptr<TaskResult<T>> state = std::make_shared<TaskResult<T>>();
  void return_value(T value) { state->value.emplace(std::move(value)); }
};

template <>
struct PromiseResult<void> {
  std::shared_ptr<TaskResult<void>> state = std::make_shared<TaskResult<void>>();
  void return_void() {}
};

template <typename T, typename Handle>
class Promise : public PromiseResult<T> {
 public:
  Promise() = default;
  template <typename Object, typename... Rest>
    requires std::derived_from<Object, Owner>
  explicit Promise(const Object& object, const Rest&...) : _object(&object) {}

  TaskState& State() { return *this->state; }

  Handle get_return_object() { return Handle(this->state); }
  auto initial_suspend() {
    // The first run goes through `Resume` like every later one, which sets the current owner.
    struct Start : std::suspend_always {
      void await_suspend(std::coroutine_handle<Promise> frame) const noexcept {
        frame.promise().State().Begin(frame, frame.promise()._object,
                                      std::is_same_v<Handle, Routine>);
      }
    };
    return Start{};
  }
  std::suspend_never final_suspend() noexcept {
    State().MarkEnded(nullptr);
    return {};
  }
  void unhandled_exception() { State().MarkEnded(std::current_exception()); }

 private:
  const Owner* _object = nullptr;
};

template <typename T>
concept OwnedParameter =
    !std::is_reference_v<T> && !std::is_pointer_v<T> && !std::ranges::borrowed_range<T>;

// A lambda's type is still incomplete while its body is compiled.
template <typename T, typename Object = std::remove_cvref_t<T>>
concept CoroutineObject =
    std::is_lvalue_reference_v<T> &&
    (!requires { sizeof(Object); } || std::is_empty_v<Object> || std::derived_from<Object, Owner>);

template <typename T, typename Handle, typename First = int, typename... Rest>
struct CheckedTraits {
  static_assert(OwnedParameter<First> || CoroutineObject<First>,
                "A coroutine's class derives from Owner, and its parameters are values or Refs");
  static_assert((OwnedParameter<Rest> && ...),
                "A coroutine takes no references, views or raw pointers: they dangle after a wait");
  using promise_type = Promise<T, Handle>;
};

}  // namespace Detail
}  // namespace Velmora

template <typename T, typename... Parameters>
struct std::coroutine_traits<Velmora::Task<T>, Parameters...>
    : Velmora::Detail::CheckedTraits<T, Velmora::Task<T>, Parameters...> {};

template <typename... Parameters>
struct std::coroutine_traits<Velmora::Routine, Parameters...>
    : Velmora::Detail::CheckedTraits<void, Velmora::Routine, Parameters...> {};
