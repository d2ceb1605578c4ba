// The blocks of one board. Every change goes through here, so that records and views stay equal.
//
// A sliding block is in neither layer. Queries that say so find it at the cell it is moving to.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/match/Groupable.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockStatus.h"
#include "game/match/board/PeersCopyTrust.h"

namespace Lumaris {

class BlockLayer;
class BlockLayerData;
class BlockObject;
enum class EEffectType;

class BlockWrapper : public GroupableObject {
 public:
  using BlockStatus = Lumaris::BlockStatus;
  using GroupableObject::GroupableObject;

  void SetLayer(Ref<BlockLayer> layer) { Layer = std::move(layer); }
  void SetLayerData(Ref<BlockLayerData> data) { Data = std::move(data); }

  // Empty for an empty cell, and for an index that is no cell.
  BlockDataPtr DataAt(int index) const;
  Ref<BlockObject> ViewAt(int index) const;

  void SetBlockAt(int index, Ref<BlockObject> view, BlockDataPtr data);
  void SetNullAt(int index);
  void Swap(int lhs, int rhs);
  /// Exchanges any two cells: the records at once, the views in an arc, after which it calls back.
  void Switch(int lhs, int rhs, std::function<void(int, int)> callback);
  /// A tower stops shooting, but keeps its level.
  void ChangeBlock(int index, EBlockType type);
  void SetLevelAt(int index, int newLevel, int oldLevel);
  void SetGalaxyPowerValue(int index, int value);
  void AddBonusAttackDamage(int index, int value);
  void SetGaugeData(int index, uint8_t value);
  void MergeGauge(int index, const std::vector<int>& removedIndexes);
  /// Works out every tower's attack damage again, after a rejoin.
  void UpdateBlockAttackDamage();

  /// Starts once a block rests on the cell. Gives true if the match ended first.
  Task<bool> CreateGalaxyPowerBlock(int index);
  // These end once the box is on; it then runs its own timer.
  Task<> SetIceBox(int index, float frozenTime);
  Task<> SetHackedBox(int index, float hackedTime);
  /// Lifts the local board's switchable blocks above the dimming, or puts them back.
  void ShowSwitchableBlocks(bool show);

  // These also find sliding blocks.
  BlockDataPtr GetBlockDataById(int id) const;
  Ref<BlockObject> GetBlockObjectById(int id) const;
  int GetBlockIndexById(int id) const;
  int GetBlockIdByIndex(int index) const;
  BlockDataPtr GetBlockDataAtOrMovingTo(int index) const;
  Ref<BlockObject> GetBlockObjectAtOrMovingTo(int index) const;
  EBlockType GetBlockTypeAtOrMovingTo(int index) const;
  EBlockStatus GetBlockStatusAtOrMovingTo(int index) const;

  // These look only at resting blocks.
  /// 1 when there is no such block.
  int GetBlockGalaxyPowerById(int id) const;
  /// In the board's space; zero when there is no such block.
  Vec3 GetBlockPositionById(int id) const;
  int GetBlockCountByType(EBlockType type) const;
  bool HasGalaxyPowerBlock() const { return GetGalaxyPowerIndex() >= 0; }
  int GetGalaxyPowerIndex() const;
  /// The cells of each level from 0 to 7, in a random order.
  std::map<int, std::vector<int>> GetLevelByIndexDictionary() const;
  std::vector<int> GetAllBlockIndexesByLevel(int level, bool messy) const;
  /// Asks about empty cells too.
  std::vector<int> GetAllBlockIndexesBy(const std::function<bool(int)>& condition,
                                        bool messy) const;
  void ForEach(const std::function<void(Ref<BlockObject>, BlockDataPtr)>& callback) const;
  void ForEach(const std::function<void(int, Ref<BlockObject>, BlockDataPtr)>& callback) const;

  /// Records the board, for the two getters below.
  void UpdateCurrentStatus();
  const BlockStatus& GetCurrentBlockStatus(bool update);
  std::vector<EBlockType> GetCurrentBlockTypes(bool update);
  /// Brings the blocks to the peer's valid snapshot, and answers whether any changed. Cells that
  /// are empty on either side are left alone.
  bool UpdateBlockStatus(const BlockStatus& status);

  Ref<BlockLayer> Layer;
  Ref<BlockLayerData> Data;
  /// Of the copy of the peer's board: how far it takes the peer's word of it.
  PeersCopyTrust Trust;

 private:
  Task<> SetBox(int index, EEffectType type, float seconds);
  bool UpdateBlockAt(int index, const BlockStatus& status);
  int GetRestingIndexById(int id) const;

  BlockStatus _currentStatus;
};

}  // namespace Lumaris
