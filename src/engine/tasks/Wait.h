// What a task can wait for, and timers. Every wait lasts at least until the next frame, and due
// tasks resume in the order in which they began to wait.
#pragma once

#include <functional>

#include "engine/Time.h"
#include "engine/tasks/Task.h"

namespace Velmora {

/// The base of awaitables that are asked once a frame. It lives in the waiting task's frame.
class Wait {
 public:
  virtual ~Wait() = default;

  /// An exception from here reaches the waiting task, through `await_resume`.
  virtual bool IsDue() = 0;

  bool await_ready() const { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> waiter) {
    Enqueue(waiter.promise().State());
  }
  void await_resume() const {
    if (_failure) std::rethrow_exception(_failure);
  }

 private:
  friend class Scheduler;
  void Enqueue(TaskState& task);

  std::exception_ptr _failure;
};

struct [[nodiscard]] NextFrame : Wait {
  bool IsDue() override { return true; }
};

class [[nodiscard]] WaitSeconds : public Wait {
 public:
  explicit WaitSeconds(double seconds, EClock clock = EClock::Game);
  bool IsDue() override;

 private:
  double _deadline;
  EClock _clock;
};

class [[nodiscard]] WaitFor : public Wait {
 public:
  explicit WaitFor(std::function<bool()> condition) : _condition(std::move(condition)) {}
  bool IsDue() override { return _condition(); }

 private:
  std::function<bool()> _condition;
};

Task<> WhenAll(std::vector<Task<>> tasks);

/// Calls back once, unless `owner` goes or the returned task is stopped first.
Task<> CallAfter(Ref<Owner> owner, double seconds, std::function<void()> callback,
                 EClock clock = EClock::Game);
/// Calls back after every `seconds`, at most once a frame.
Task<> CallEvery(Ref<Owner> owner, double seconds, std::function<void()> callback,
                 EClock clock = EClock::Game);

/// The queue of waiting tasks. For the engine.
class Scheduler {
 public:
  static void RunDueTasks();
  /// Resumes `task` the next time that due tasks run.
  static void Wake(std::shared_ptr<TaskState> task);
  static void Clear();
};

}  // namespace Velmora
