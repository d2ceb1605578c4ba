// Makes a board's new blocks, and turns blocks into galaxy power ("rainbow") blocks.
#pragma once

#include <functional>
#include <optional>
#include <set>

#include "engine/tasks/Task.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/gravity/SlidingObject.h"
#include "game/match/stage/BlockSpawnerData.h"

namespace Lumaris {

class BlockSpawner : public Match3SceneController<BlockSpawner> {
 public:
  using EType = EBlockSpawnerLayout;

  static bool IsExternalSpawnerIndex(int index) { return IndexUtil::IsSpawnerIndex(index); }
  static EBlockSpawnerSide GetExternalSpawnerSide(int index) {
    return IndexUtil::GetSpawnerSide(index);
  }

  void StopGameByMapTool() override {
    _createdGalaxyPowerIds.clear();
    _cellsBeingPowered.clear();
  }

  /// A block standing at the spawner, ready to slide; nothing if that spawner does not feed
  /// `destination`.
  std::optional<SlidingObject> CreateBlock(int spawnerIndex, int destination, float speed);

  /// Changes one of the lowest blocks and tells the peer, once for each `galaxyPowerId`, which
  /// names one filling of the gauge. `callback` gets the cell, or -1 if no block would do.
  Task<> CreateRainbowBlock(int galaxyPowerId, std::function<void(int)> callback = {});
  /// The peer's choice for its own board: a cell where none is being made already. It is made on
  /// the board at rest, in its turn among the peer's words.
  void CreateRainbowBlockRpc(int targetIndex, int galaxyPowerId);
  /// Whether the peer's word to power `cell` waits or is under way.
  bool IsPowering(int cell) const { return _cellsBeingPowered.contains(cell); }
  /// Until neither cell is being powered at the peer's word; true if cancelled.
  Task<bool> AwaitPowered(int lhs, int rhs) const;
  int GetIndexToCreateRainbowBlock() const;

  bool HasBlockSpawnerAt(int index) const;
  /// True from any cell; from a spawner only into its own cradle.
  bool IsSlidable(int from, int to) const;
  /// Whether a spawner feeds the cell directly.
  bool IsCradleIndex(int index) const;
  int GetSpawnerIndexByGravity(int index) const;

 private:
  std::optional<EBlockType> DrawType(int spawnerIndex, int destination) const;
  Task<> PlayGalaxyDropSound();
  Task<> PowerToldCell(int targetIndex);

  std::set<int> _createdGalaxyPowerIds;
  /// Of the peer's choices, those waiting for their cell or under way.
  std::set<int> _cellsBeingPowered;
};

}  // namespace Lumaris
