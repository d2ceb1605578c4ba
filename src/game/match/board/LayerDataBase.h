// The bases of a board's data layers, each of which holds one value a cell.
#pragma once

#include <string>
#include <vector>

#include "game/match/Groupable.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {

class Match3DataBase : public GroupableObject {
 public:
  using GroupableObject::GroupableObject;

  virtual void Init(bool rejoin) {}
  /// After every layer's `Init`.
  virtual void OnCreate(bool rejoin) {}
  virtual void Dispose() {}
  virtual void StopGameByMapTool() {}
  virtual std::string ToRejoinData() const { return {}; }
};

/// An index that is no cell reads as a default-made `T` and takes no value.
template <typename T>
class LayerDataBase : public Match3DataBase {
 public:
  explicit LayerDataBase(int groupId) : Match3DataBase(groupId), Data(StageData::BlockTotal) {}

  T GetData(int index) const { return HasCell(index) ? Data[index] : T{}; }
  T operator[](int index) const { return GetData(index); }
  void SetData(int index, T value) {
    if (HasCell(index)) Data[index] = std::move(value);
  }
  void Dispose() override { Data.clear(); }

  std::vector<T> Data;

 protected:
  bool HasCell(int index) const { return index >= 0 && index < std::ssize(Data); }
};

}  // namespace Lumaris
