/*
 * Reuses block views and numbers them from one counter per board and column. The constructor puts
 * each counter at its base, GenerateId moves it on, and SetBlockIdTick replaces them all from a
 * snapshot.
 */
#include "game/presentation/board/BlockObjectPool.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BoardViewUtil.h"
#include "game/realtime/RelayHelper.h"

namespace Lumaris {
namespace {

// Actor 2 and column 3 give 20000 + 3000 = 23000, so the first id there is 23001. The actor part
// wraps around rather than overflowing.
int BaseIdOf(int groupId, int column) {
  const int actorBase =
      WrappingMultiply(RelayHelper::GetActorNoByGroupId(groupId), BlockObjectPool::BlockIdBaseId);
  return WrappingAdd(actorBase, column * BlockObjectPool::BlockBaseIdByColumn);
}

}  // namespace

BlockObjectPool::BlockObjectPool(Ref<Node> root)
    : Pool(root, 16),
      GaugeObjectPool(MakeOwned<BlockGaugeObjectPool>(root)),
      _generatedId(Match3Config::PlayerCount, std::vector<int>(StageData::ColCount)) {
  GroupableObject::ForEachGroup([this](int groupId) {
    for (int column = 0; column < StageData::ColCount; ++column) {
      CounterOf(groupId, column) = BaseIdOf(groupId, column);
    }
  });
}

// Row 0 belongs to the lower actor number, not to a fixed group, so that a table of counters means
// the same on either client.
int& BlockObjectPool::CounterOf(int groupId, int column) {
  return _generatedId.at(RelayHelper::IsLowerActorNumberByGroupId(groupId) ? 0 : 1).at(column);
}

int BlockObjectPool::GenerateId(int groupId, int column) {
  int& counter = CounterOf(groupId, column);
  const int id = counter = WrappingAdd(counter, 1);
  const int base = BaseIdOf(groupId, column);
  const bool wraps = Match3Config::PlayerCount == Match3Config::MultiGamePlayerCount;
  // With base 23000, id 23999 is still handed out, and the counter then falls back so that 23001
  // follows. This keeps the ids out of column 4, which starts at 24000.
  if (wraps && WrappingSubtract(id, base) == BlockMaxIdByColumn) counter = base;
  return id;
}

void BlockObjectPool::SetBlockIdTick(IdTicks ticks) {
  // Compares shapes only: the number of boards and the number of columns in each.
  if (std::ranges::equal(ticks, _generatedId, {}, std::ranges::size, std::ranges::size)) {
    _generatedId = std::move(ticks);
  } else {
    Log::Error("[BlockObjectPool] The snapshot's id counters do not fit the boards");
  }
}

Ref<BlockObject> BlockObjectPool::GetById(int groupId, int column, int id) {
  const Ref<BlockObject> view = Pool::Get(groupId, column);
  // Id 0 is kept as given. When no view comes, no id is used up.
  if (view) view->Id = id < 0 ? GenerateId(groupId, column) : id;
  return view;
}

Ref<BlockObject> BlockObjectPool::Create(int, int) {
  return BoardViewUtil::Instantiate<BlockObject>(AssetsKey::Match3BlockObject, container);
}

void BlockObjectPool::Push(Ref<BlockObject> view) {
  if (!view) return;
  // The view gives back its effects before it is stored, so that the next Get receives it bare.
  view->OnBeforePushToPool();
  Pool::Push(view);
}

void BlockObjectPool::Dispose() {
  GaugeObjectPool->Dispose();
  Pool::Dispose();
}

}  // namespace Lumaris
