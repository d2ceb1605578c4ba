// Waits that can be cut short by an id, or all at once. Each gives true when it was cut short.
//
//   if (co_await TaskExtension::Delay(500, _cancelId)) co_return;
//
// An id serves one wait at a time: a second wait under it throws. A negative id stands for a fresh
// one, so that only `CancelAll` reaches that wait. Every wait lasts at least until the next frame.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/tasks/Wait.h"

namespace Velmora {

struct CancellationTokenSource {
  bool IsCancellationRequested = false;
  void Cancel() { IsCancellationRequested = true; }
};

namespace TaskExtension {

using Condition = std::function<bool()>;
inline constexpr int NoId = -1;

void Initialize();
/// Forgets the running waits, which go on but can no longer be cancelled. Ids start over.
void Reset();
/// Never the id of a wait that is still running.
int GenerateCancellationTokenId();

/// In game time.
Task<bool> Delay(int milliseconds, int cancellationTokenId = NoId);
Task<bool> WaitUntil(Condition predicate, int cancellationTokenId = NoId);
/// Also gives true after the limit, in real time. A limit of -1 is none.
Task<bool> WaitUntilWhile(Condition predicate, int limitMilliseconds,
                          int cancellationTokenId = NoId);
Task<bool> Yield(int cancellationTokenId = NoId);

void Cancel(int cancellationTokenId);
void CancelAll();

/// Cut short as soon as `cancelCondition` holds.
Task<bool> Delay(int milliseconds, Condition cancelCondition);
/// Runs its full time, and then counts as cut short if `cancelAction` says so.
Task<bool> Delay(int milliseconds, Condition cancelAction, int cancellationTokenId);
/// Cancels the wait that now runs under the id when the condition holds, and ends with that wait.
Task<> CheckCancelCondition(Condition cancelCondition, int tokenId);

/// A delay that goes by its component instead of an id.
Task<bool> Delay(Ref<Component> target, int milliseconds);
void CancelDelay(const Ref<Component>& target);

/// A source that `Cancel` and `CancelAll` reach for as long as somebody holds it.
std::shared_ptr<CancellationTokenSource> CreateCancellationTokenSource();
/// A negative id is replaced with a fresh one.
std::shared_ptr<CancellationTokenSource> CreateCancellationTokenSource(int& cancellationTokenId);

}  // namespace TaskExtension
}  // namespace Velmora
