#include "engine/tasks/Wait.h"

#include <algorithm>

namespace Velmora {
namespace {

// Sums of frame times fall a hair short of the round numbers that they stand for.
constexpr double Tolerance = 1e-6;

struct Waiting {
  std::shared_ptr<TaskState> task;
  Wait* wait;  ///< Null when it is due already.
  int64_t frame;
};

std::vector<Waiting>& Queue() {
  static auto* queue = new std::vector<Waiting>;
  return *queue;
}

Task<> RunTimer(double seconds, std::function<void()> callback, EClock clock, bool repeats) {
  double due = Time::Now(clock);
  do {
    // Keeps its beat, but does not make up for rounds that a stall has swallowed.
    due = std::max(due + seconds, Time::Now(clock));
    co_await WaitSeconds(due - Time::Now(clock), clock);
    InvokeFor(Owner::Current(), callback);
  } while (repeats);
}

}  // namespace

void Wait::Enqueue(TaskState& task) { Queue().push_back({task.Share(), this, Time::Frame()}); }

WaitSeconds::WaitSeconds(double seconds, EClock clock)
    : _deadline(Time::Now(clock) + seconds - Tolerance), _clock(clock) {}

bool WaitSeconds::IsDue() { return !(Time::Now(_clock) < _deadline); }

Task<> WhenAll(std::vector<Task<>> tasks) {
  for (const Task<>& task : tasks) co_await task;
}

Task<> CallAfter(Ref<Owner> owner, double seconds, std::function<void()> callback, EClock clock) {
  return Spawn(*owner, [&] { return RunTimer(seconds, std::move(callback), clock, false); });
}

Task<> CallEvery(Ref<Owner> owner, double seconds, std::function<void()> callback, EClock clock) {
  return Spawn(*owner, [&] { return RunTimer(seconds, std::move(callback), clock, true); });
}

void Scheduler::RunDueTasks() {
  const auto isDue = [](const Waiting& entry) {
    if (!entry.wait) return true;
    if (entry.frame == Time::Frame()) return false;
    const OwnerScope scope(entry.task->GetOwner().GetLifeline());
    try {
      return entry.wait->IsDue();
    } catch (...) {
      entry.wait->_failure = std::current_exception();
      return true;
    }
  };

  // Resumed tasks append to the queue; those entries wait for the next frame.
  std::vector<Waiting>& queue = Queue();
  const size_t count = queue.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    Waiting entry = std::move(queue[i]);
    if (entry.task->Status() != TaskState::EStatus::Pending) continue;
    if (isDue(entry)) {
      entry.task->Resume();
    } else {
      queue[kept++] = std::move(entry);
    }
  }
  queue.erase(queue.begin() + kept, queue.begin() + count);
}

void Scheduler::Wake(std::shared_ptr<TaskState> task) {
  Queue().push_back({std::move(task), nullptr, 0});
}

void Scheduler::Clear() {
  while (!Queue().empty()) {
    for (const Waiting& entry : std::exchange(Queue(), {})) entry.task->Stop();
  }
}

}  // namespace Velmora
