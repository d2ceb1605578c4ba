// The pool of block views, which also issues the block ids.
//
// An id is actor * 10000 + column * 1000 + a count. Each column of each board counts for itself,
// so both clients give a block the same id whatever the order in which columns are refilled.
#pragma once

#include <vector>

#include "game/framework/pools/Pool.h"
#include "game/presentation/board/BlockGaugeObject.h"
#include "game/presentation/board/BlockObject.h"

namespace Lumaris {

class BlockObjectPool : public Pool<BlockObject, int, int> {
 public:
  /// The last id issued: by board, the lower actor's first, then by column.
  using IdTicks = std::vector<std::vector<int>>;

  static constexpr int BlockIdBaseId = 10000;
  static constexpr int BlockBaseIdByColumn = 1000;
  static constexpr int BlockMaxIdByColumn = 999;

  /// For the current board size, player count and actor numbers.
  explicit BlockObjectPool(Ref<Node> root);

  int GenerateId(int groupId, int column);
  const IdTicks& BlockIdTick() const { return _generatedId; }
  /// Counters of another shape are logged and ignored.
  void SetBlockIdTick(IdTicks ticks);

  /// With a new id.
  Ref<BlockObject> Get(int groupId, int column) override { return GetById(groupId, column, -1); }
  /// With a new id only if `id` is negative.
  Ref<BlockObject> GetById(int groupId, int column, int id);
  Ref<BlockObject> Create(int groupId, int column) override;
  void Push(Ref<BlockObject> view) override;
  void Clear() override { GaugeObjectPool->Clear(); }
  void Dispose() override;
  void DisposeObject(Ref<BlockObject> view) override { view->DestroyNode(); }

  Owned<BlockGaugeObjectPool> GaugeObjectPool;

 private:
  void OnDestroy() override { GaugeObjectPool.reset(); }
  int& CounterOf(int groupId, int column);

  IdTicks _generatedId;
};

}  // namespace Lumaris
