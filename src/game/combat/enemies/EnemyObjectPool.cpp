/*
 * Keeps the match's spare enemies, starting with a stock of plain ones, and runs each returned
 * enemy's own clean-up hook before it goes back on a stack.
 */
#include "game/combat/enemies/EnemyObjectPool.h"

#include "game/framework/pools/InstantiateForPool.h"

namespace Lumaris {
namespace {
constexpr int PreloadCount = 16;
}

EnemyObjectPool::EnemyObjectPool(Ref<Node> container) : SharedObjectPool(std::move(container)) {
  Preload(EEnemyType::Normal, PreloadCount);
}

Task<Ref<EnemyObject>> EnemyObjectPool::Create(EEnemyType type, int) {
  return InstantiateForPool<EnemyObject>("EnemyObjectPool", "EnemyObject",
                                         EnemyDataExtensions::GetTemplatePath(type), PoolContainer);
}

void EnemyObjectPool::Push(EEnemyType type, Ref<EnemyObject> enemy) {
  if (enemy) enemy->OnBeforePushToPool();
  SharedObjectPool::Push(type, std::move(enemy));
}

// The type held at this moment picks the stack, so it must still be set.
void EnemyObjectPool::Push(Ref<EnemyObject> enemy) {
  if (enemy) Push(enemy->EnemyData.Type, enemy);
}

}  // namespace Lumaris
