/*
 * Runs a coroutine task from its first step to its end while it stays attached to an owner.
 * `Begin` picks the owner and makes the first `Resume`; each `Resume` runs the frame to its next
 * suspension and, once the status has left `Pending`, detaches the task and resumes its awaiters.
 * `Stop` ends a task from outside and passes the stop on to awaiters that do not survive it.
 * Stopped frames are parked in a shared list until `DestroyStoppedFrames` runs.
 */
#include "engine/tasks/TaskState.h"

#include "engine/tasks/Wait.h"

namespace Velmora {
namespace {

Owner* nextOwner = nullptr;
int aliveCount = 0;

// Never destroyed: static owners stop their tasks during exit.
std::vector<std::coroutine_handle<>>& StoppedFrames() {
  static auto* frames = new std::vector<std::coroutine_handle<>>;
  return *frames;
}

}  // namespace

TaskState::~TaskState() {
  if (!_failure || _failureSeen) return;
  try {
    std::rethrow_exception(_failure);
  } catch (...) {
    LogCurrentException(_owner.Get());
  }
}

std::shared_ptr<TaskState> TaskState::Share() {
  return std::static_pointer_cast<TaskState>(shared_from_this());
}

void TaskState::Begin(std::coroutine_handle<> frame, const Owner* object, bool isRoutine) {
  // The exchange uses the override up, so it reaches one task only. After it come the coroutine's
  // object and then the current owner, the one case that counts as borrowed.
  Owner* chosen = std::exchange(nextOwner, nullptr);
  if (!chosen) chosen = const_cast<Owner*>(object);
  _borrowsOwner = chosen == nullptr;
  _owner = chosen ? chosen : &Owner::Current();
  _frame = frame;
  _isRoutine = isRoutine;
  ++aliveCount;
  if (_owner) {
    _owner->Attach(Share());
  } else {
    _stopsAtNextWait = true;
  }
  Resume();
}

void TaskState::Resume() {
  if (_status != EStatus::Pending) return;
  const auto self = Share();
  {
    const OwnerScope scope(_owner.GetLifeline());
    _awaited.reset();
    _isExecuting = true;
    _frame.resume();
    _isExecuting = false;
  }
  if (_status == EStatus::Pending) {
    if (_stopsAtNextWait) Stop();
    return;
  }
  LeaveOwner();
  for (const Awaiter& awaiter : std::exchange(_awaiters, {})) awaiter.task->Resume();
}

void TaskState::Stop() {
  if (_status != EStatus::Pending) return;
  if (_isExecuting) {
    // A running frame cannot be ended here; `Resume` stops it once it suspends. If it returns
    // first, it ends as usual.
    _stopsAtNextWait = true;
    return;
  }
  const auto self = Share();
  // Set before others are told, so a `Stop` that comes back from the awaited task returns at once.
  _status = EStatus::Stopped;
  LeaveOwner();

  // A free task that only this one awaits may hold a callback into this frame.
  const auto awaited = _awaited.lock();
  if (awaited && awaited->_borrowsOwner && awaited->_owner == _owner &&
      awaited->_awaiters.size() == 1) {
    awaited->Stop();
  }
  if (_frame) {
    --aliveCount;
    StoppedFrames().push_back(std::exchange(_frame, nullptr));
  }
  for (Awaiter& awaiter : std::exchange(_awaiters, {})) {
    if (awaiter.survivesStop) {
      Scheduler::Wake(std::move(awaiter.task));
    } else {
      awaiter.task->Stop();
    }
  }
}

void TaskState::Await(TaskState& other, bool survivesStop) {
  if (other._status == EStatus::Stopped) {
    _stopsAtNextWait = true;
    return;
  }
  _awaited = other.Share();
  other._awaiters.push_back({Share(), survivesStop});
}

void TaskState::MarkEnded(std::exception_ptr failure) {
  if (_status != EStatus::Pending) return;
  _status = failure ? EStatus::Failed : EStatus::Done;
  _failure = std::move(failure);
  _frame = nullptr;
  --aliveCount;
}

void TaskState::Complete() {
  _status = EStatus::Done;
  // Queued, not resumed within this call as `Resume` does with its awaiters.
  for (Awaiter& awaiter : std::exchange(_awaiters, {})) Scheduler::Wake(std::move(awaiter.task));
}

void TaskState::RethrowFailure() {
  if (!_failure) return;
  _failureSeen = true;
  std::rethrow_exception(_failure);
}

void TaskState::LeaveOwner() {
  if (_owner) _owner->Detach(this);
}

void TaskState::OverrideNextOwner(Owner* owner) { nextOwner = owner; }

void TaskState::DestroyStoppedFrames() {
  while (!StoppedFrames().empty()) {
    // Destructors of a frame's locals may stop further tasks. Those land in the emptied list, not
    // the one being walked, and the outer loop takes them next.
    for (const auto frame : std::exchange(StoppedFrames(), {})) frame.destroy();
  }
}

int TaskState::AliveCount() { return aliveCount; }

}  // namespace Velmora
