// Which block lies on each cell. Play changes it through `BlockWrapper`, together with the views.
#pragma once

#include <functional>

#include "game/match/board/BlockData.h"
#include "game/match/board/LayerDataBase.h"

namespace Lumaris {

/// Setters ignore an empty cell.
class BlockLayerData : public LayerDataBase<BlockDataPtr> {
 public:
  using LayerDataBase::LayerDataBase;

  void OnCreate(bool rejoin) override;
  void StopGameByMapTool() override { InitBlocks(); }
  std::string ToRejoinData() const override;

  /// Fills every cell: from the master's deal in a two-player match, else from a new arrangement.
  void InitBlocks();
  void Swap(int lhs, int rhs);
  void SetNullAt(int index) { SetData(index, nullptr); }
  void SetTypeAt(int index, EBlockType type, bool changeSkillTypeAuto);
  /// Also sets the attack damage of the block's skill at that level.
  void SetLevelAt(int index, int level);
  /// Lets a gauge skill pour the gauges of the removed cells into this block's.
  void MergeGauge(int index, const std::vector<int>& removedIndexes);
  void AddBonusAttackDamageAt(int index, int valueToAdd);
  void SetGalaxyPowerData(int index, int value);
  void SetGaugeData(int index, uint8_t value);
  void SetStatus(int index, EBlockStatus value);

  int GetTotalBlockLevel() const;
  /// How many cells hold a block.
  int GetStableBlockCount() const;
  /// `NotDefined` for an empty cell.
  std::vector<EBlockType> GetCurrentBlockTypes() const;

  /// Skips the empty cells.
  void ForEach(const std::function<void(BlockDataPtr)>& action) const;
  /// Every cell, with its index.
  void ForEach(const std::function<void(BlockDataPtr, int)>& action) const;

 private:
  std::vector<EBlockType> ChooseInitialTypes() const;
};

}  // namespace Lumaris
