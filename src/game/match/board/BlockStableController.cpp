/*
 * Polls the busy cells of one board and reports when none is left. Events that unsettle the board
 * start a check, which waits and then notifies the observers of the same group; code that wants to
 * wait itself uses the awaitable form, which can leave out cells it names.
 */
#include "game/match/board/BlockStableController.h"

#include "base/Ranges.h"
#include "engine/tasks/Wait.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {
namespace {

constexpr EObserverKey UnsettlingEvents[] = {
    EObserverKey::Match3RemoveBlockByGroup,
    EObserverKey::Match3MeteoBlockCreated,
    EObserverKey::Match3IceBoxCreated,
    EObserverKey::Match3HackedBoxCreated,
};

}  // namespace

void BlockStableController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  PeersWords.Clear();
  for (const EObserverKey key : UnsettlingEvents) {
    ObserverManager::Instance()->Register(this, key, groupId);
  }
}

void BlockStableController::Dispose() {
  // Stopped first, so that no notice goes out after disposal.
  _stableCheckRoutine.Stop();
  PeersWords.Clear();
  ObserverManager::Instance()->Unregister(this);
}

void BlockStableController::OnReceive(EObserverKey key, Hashtable& param) {
  if (Holds(UnsettlingEvents, key)) CheckStableAndNotify();
}

bool BlockStableController::IsStable(std::span<const int> exclude) const {
  const auto busy = Match3::BusyIndex[GroupId];
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    if (busy->IsBusy(cell) && !Holds(exclude, cell)) return false;
  }
  return true;
}

// `exclude` is taken by value because the coroutine reads it again after each suspension, when a
// caller's temporary would be gone.
Task<bool> BlockStableController::AwaitStable(std::vector<int> exclude) {
  do {
    if (co_await TaskExtension::Yield()) co_return true;
  } while (!IsStable(exclude));
  co_return false;
}

void BlockStableController::CheckStableAndNotify() {
  // Requests made during a running wait share its single notice.
  if (!_stableCheckRoutine.IsRunning()) _stableCheckRoutine = NotifyWhenStable();
}

Routine BlockStableController::NotifyWhenStable() {
  co_await WaitFor([this] { return IsStable(); });
  // A receiver may unsettle the board again, and so start the next check.
  _stableCheckRoutine = {};
  ObserverManager::Instance()->Notify(EObserverKey::Match3OnStableByGroup, GroupId);
}

}  // namespace Lumaris
