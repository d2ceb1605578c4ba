// The way in to removal on one board, and the cascade of matches that landing blocks make.
#pragma once

#include <vector>

#include "engine/tasks/Task.h"
#include "game/match/ControllerList.h"
#include "game/match/finding/BlockRemovalData.h"

namespace Lumaris {

class BlockRemover;
class ObstacleRemover;

class Match3Remover : public Match3SceneController<Match3Remover> {
 public:
  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void Dispose() override;

  void Remove(std::vector<BlockRemovalData> matches);
  void Remove(int index, EBlockRemovalType removalType);
  /// Just that cell, whatever the kind of removal.
  static std::vector<int> GetRemovingIndexes(int index, EBlockRemovalType removalType);
  void RemoveAtWithoutAction(int index, bool requestSliding);
  /// Removes the match through the cell, if any, once no block is falling into it any more.
  void FindAndRemoveAt(int index);
  bool HasSlidingBlock(const BlockRemovalData& data) const;

  Ref<Lumaris::BlockRemover> BlockRemover;
  Ref<ObstacleRemover> Obstacle;

 private:
  void OnDestroy() override { _controllers.Abandon(); }
  bool IsBeingRearranged() const;
  Routine FindAndRemoveOnceRearranged(int index);
  Routine WaitSlidingAndRemoveData(BlockRemovalData data);

  ControllerList _controllers;
  /// The cells of matches that wait for falling blocks.
  std::vector<int> _waitingIndexes;
};

}  // namespace Lumaris
