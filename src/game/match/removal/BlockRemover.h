// Empties the cells of a match, raises its tower, and merges galaxy power blocks.
#pragma once

#include <functional>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/board/EBlockType.h"
#include "game/match/finding/BlockRemovalData.h"

namespace Lumaris {

/// Finds the meteors that a match knocks out.
struct BlockAroundRemover {
  std::vector<int> GetRemovableAroundIndexes(const BlockRemovalData& data) const;
  std::vector<int> GetAroundIndex(const BlockRemovalData& data) const;

  int GroupId = 0;
};

class BlockRemover : public Match3ControllerBase {
 public:
  /// Names the block's type in the table of `Match3RemoveBlockByGroup`.
  static constexpr const char* Match3RemovedBlock = "Match3RemovedBlock";

  void Init(int groupId, bool rejoin) override;

  /// With one sound for all of them.
  void Remove(std::vector<BlockRemovalData> matches);
  void Remove(BlockRemovalData data);
  /// A block still on its way to the cell is removed when it arrives.
  void RemoveBlockIncludingSlidingAt(int index);
  /// An obstacle goes in the block's stead, and a boxed block stays. Calls back once it is gone.
  void RemoveBlockAt(int index, std::function<void()> callback = {});
  bool IsRemovable(int index) const;
  /// At once, without an animation or an event.
  void RemoveWithoutAction(int index, bool requestSliding);

  /// Moves the block on `srcIndex` onto `dstIndex`, where the galaxy power block of the two is
  /// spent on the normal one.
  Task<> MergeRainbowBlock(int srcIndex, int dstIndex);

  BlockAroundRemover AroundRemover;

 private:
  void RemoveBlocks(const BlockRemovalData& data);
  bool IsStableButForMerges() const;
  void SpendGalaxyBlock(int galaxyIndex, int srcIndex, int dstIndex);
  void NotifyRemoved(EBlockType type) const;
};

}  // namespace Lumaris
