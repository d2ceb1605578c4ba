// Fills a board's empty cells: picks the block that moves in, and knows which blocks are in flight.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "game/match/Match3ControllerBase.h"
#include "game/match/gravity/BlockSlidingUpdater.h"

namespace Lumaris {

class BlockSlider : public Match3SceneController<BlockSlider> {
 public:
  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void Dispose() override;

  /// Asks for a block to move into an empty cell.
  void RequestSlidingAt(int index, float speed);
  /// Sets the cell's block sliding; with a `destination` of -1, to wherever it can go.
  bool SlideBlockAt(int index, int destination, float speed);
  /// Starts a new block from the place in its record, without marking any cell.
  void SlideSpawnerBlockTo(int destination, Ref<BlockObject> view, BlockDataPtr data);
  /// The block on its way to the cell stops there, without a bounce or a search for matches.
  void RequestStop(int index, SlidingObject::StopHandler callback);
  void SlideCompleteAt(int index);

  bool HasBlockMovingTo(int index) const { return GetObjectMovingTo(index) != nullptr; }
  Ref<BlockObject> GetBlockMovingTo(int index) const;
  BlockDataPtr GetBlockDataMovingTo(int index) const;
  EBlockType GetBlockTypeMovingTo(int index) const;
  SlidingCheckerResult GetSlidingCheckerResult(int index) const;

  /// `from` may be a spawner.
  bool IsSlidable(int from, int to) const;
  /// Empty, unclaimed, and not held by another rule.
  bool IsSlidableTo(int index) const;
  /// Whether a block will arrive from straight above.
  bool HasBlockComingTo(int index) const;
  /// The cell or spawner that should fill this cell now, or -1.
  int GetSlidableBlockIndex(int index) const;

 private:
  void OnUpdate() override;
  SlidingObject* GetObjectMovingTo(int index) const;
  void SlideFromSpawner(int spawner, int index, float speed);
  static void SortSlidableIndiceByPriority(int destination, std::vector<int>& candidates);
  int GetSlidableBlockIndexTo(int destination, const std::vector<int>& candidates) const;
  bool WillFallStraight(int index) const;

  std::optional<BlockSlidingUpdater> _updater;
  /// Cells whose request found no source. Nothing else would ask again for one whose source was
  /// only held up, say by a match that left it standing as a tower.
  std::set<int> _unfilledIndexes;
};

}  // namespace Lumaris
