// Tells when a board is stable, that is, when none of its cells is busy.
#pragma once

#include <span>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/board/PeersWordOrder.h"

namespace Lumaris {

class BlockStableController : public Match3SceneController<BlockStableController>,
                              public ObserverManager::IReceiver {
 public:
  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override { PeersWords.Clear(); }
  void Dispose() override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  bool IsStable(std::span<const int> exclude = {}) const;
  /// Lasts at least a frame. Gives true if the wait was cancelled.
  Task<bool> AwaitStable(std::vector<int> exclude = {});
  /// Posts `Match3OnStableByGroup` once, in the first later frame in which the board is stable.
  void CheckStableAndNotify();

  /// The owner's words of this board, on its copy.
  PeersWordOrder PeersWords{*this};

 private:
  Routine NotifyWhenStable();

  Routine _stableCheckRoutine;
};

}  // namespace Lumaris
