// The base of skills that keep a record for each of their towers, such as a cool-down.
#pragma once

#include "base/OrderedMap.h"
#include "game/match/board/BlockData.h"
#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

/// The part that does not depend on the kind of record.
class PerBlockSkillBase : public BlockSkillControllerBase {
 public:
  /// In order of first addition.
  virtual std::vector<int> ActiveBlockIds() const = 0;
  /// False for a tower that is gone, frozen or under an obstacle.
  bool IsActivatable(int blockId) const;

  std::string GetRejoinData() const override;
  void UpdateByRejoinData(const std::string& text) override;

 protected:
  /// Rebuilds the record of a tower that the rejoin snapshot names.
  virtual void AddActiveDataByRejoinData(int blockId, BlockDataPtr block) {}
};

template <typename T>
class UpdatableBlockSkillBase : public PerBlockSkillBase {
 public:
  void Clear() override { ClearActiveData(); }
  void Dispose() override { ClearActiveData(); }

  std::vector<int> ActiveBlockIds() const override { return _activeData.Keys(); }
  int ActiveDataCount() const { return _activeData.Count(); }
  bool HasActiveData(int blockId) const { return _activeData.Contains(blockId); }
  /// A zero record for a block that has none.
  T GetActiveData(int blockId) const { return _activeData.Get(blockId); }

  /// Calls `visit(blockId, record)` with copies; write changes back with `SetActiveData`.
  template <typename Visit>
  void ForEachActiveData(Visit&& visit) const {
    for (const int blockId : ActiveBlockIds()) {
      if (const T* record = _activeData.Find(blockId)) visit(blockId, T(*record));
    }
  }

  /// A block that has a record keeps its place in the order.
  void AddActiveData(int blockId, T record) { _activeData.Set(blockId, std::move(record)); }
  /// Only for a block that has a record.
  void SetActiveData(int blockId, T record) {
    if (T* held = _activeData.Find(blockId)) *held = std::move(record);
  }
  void RemoveActiveData(int blockId) { _activeData.Remove(blockId); }
  void ClearActiveData() { _activeData.Clear(); }

 private:
  OrderedMap<int, T> _activeData;
};

}  // namespace Lumaris
