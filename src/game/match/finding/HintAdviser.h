// Shows the local player a move by nudging its block. Play does not offer hints at present.
#pragma once

#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class BlockObject;

class HintAdviser : public Match3SceneController<HintAdviser>, public ObserverManager::IReceiver {
 public:
  static constexpr float DisplayHintTime = 3;

  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override { StopHint(); }
  void Dispose() override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// Waits `DisplayHintTime`, then nudges until `StopHint`.
  Routine ShowHintRoutine();
  void StopHint();

 private:
  Lease<BlockObject> _hintBlock;
};

}  // namespace Lumaris
