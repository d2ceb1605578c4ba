// The part of a task that its handles, its owner and the scheduler share. Engine-internal.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "engine/lifetime/Ref.h"

namespace Velmora {

class TaskState : public Work {
 public:
  enum class EStatus { Pending, Done, Failed, Stopped };

  ~TaskState() override;

  /// `object` is the coroutine's own object, if it has one.
  void Begin(std::coroutine_handle<> frame, const Owner* object, bool isRoutine);
  void Resume();
  void Stop() override;
  bool StopsOnDeactivation() const override { return _isRoutine; }

  /// Suspends this task until `other` has ended.
  void Await(TaskState& other, bool survivesStop);
  /// From inside the coroutine, as it returns or throws.
  void MarkEnded(std::exception_ptr failure);
  /// Ends a task that has no coroutine. Its awaiters go on with the next due tasks.
  void Complete();
  void RethrowFailure();

  EStatus Status() const { return _status; }
  const Ref<Owner>& GetOwner() const { return _owner; }
  std::shared_ptr<TaskState> Share();

  /// The next task to begin belongs to `owner`; null withdraws that.
  static void OverrideNextOwner(Owner* owner);
  static void DestroyStoppedFrames();
  /// How many coroutines have begun and not ended.
  static int AliveCount();

 private:
  struct Awaiter {
    std::shared_ptr<TaskState> task;
    bool survivesStop;
  };

  void LeaveOwner();

  std::coroutine_handle<> _frame;
  Ref<Owner> _owner;
  std::vector<Awaiter> _awaiters;
  std::weak_ptr<TaskState> _awaited;
  std::exception_ptr _failure;
  EStatus _status = EStatus::Pending;
  bool _isRoutine = false;
  bool _borrowsOwner = false;
  bool _isExecuting = false;
  bool _stopsAtNextWait = false;
  bool _failureSeen = false;
};

template <typename T>
struct TaskResult : TaskState {
  std::optional<T> value;
};

template <>
struct TaskResult<void> : TaskState {};

}  // namespace Velmora
