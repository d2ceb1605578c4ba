// Raises and lowers towers, and tells the board's bullets and skills about it.
#pragma once

#include <vector>

#include "game/match/Match3ControllerBase.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BoardData.h"
#include "game/match/finding/BlockRemovalData.h"
#include "game/match/removal/ELevelChangeBy.h"

namespace Lumaris {

class BlockObject;

class BlockTowerController : public Match3ControllerBase {
 public:
  struct UpgradeData {
    int Index = -1;
    int NextLevel = 0;
    ELevelChangeBy LevelChangeBy = ELevelChangeBy::NotDefined;
    std::vector<EBoardType> BonusBoardTypes;
    /// The match's cells, its source included; empty for a direct upgrade.
    std::vector<int> RemovedIndexes;
  };

  /// Only a resting block of a normal colour is raised.
  void Upgrade(UpgradeData data);
  void UpgradeAt(int index, ELevelChangeBy changeBy, int levelDelta);
  /// Runs while the match's blocks and bonus tiles are still there.
  void UpgradeByBlockRemoval(const BlockRemovalData& data);
  void Downgrade(int index);
  /// Adds to the block's galaxy power.
  void AddAttackDamageUp(int index, int value);

  int GetNextLevel(int index, int levelDelta) const;
  /// One above the highest tower of the match, whatever its shape.
  int GetNextLevel(const std::vector<int>& removedIndexes) const;
  std::vector<EBoardType> GetBonusBoardTypes(const std::vector<int>& indexes) const;

  void OnOffenceBlockCreated(Ref<BlockObject> target, BlockDataPtr data,
                             const std::vector<int>& removedBlockIndexes,
                             ELevelChangeBy levelChangeBy);
  void OnOffenceBlockRemoved(Ref<BlockObject> target, BlockDataPtr data);
  /// Has the block shoot if it is a tower and not otherwise, without effects or skill hooks: for
  /// blocks that the peer has changed.
  void SyncShooting(Ref<BlockObject> target, BlockDataPtr data);

 private:
  void SetBonusBoardTypeData(UpgradeData& data);
  int GetGalaxyPowerValue(const UpgradeData& data) const;
};

}  // namespace Lumaris
