/*
 * Builds bullets for the pool from one asset template, and switches each returned bullet off
 * before the base class takes it back.
 */
#include "game/combat/bullets/BulletObjectPool.h"

#include "game/framework/assets/AssetsKey.h"
#include "game/framework/pools/InstantiateForPool.h"

namespace Lumaris {

Task<Ref<BulletObject>> BulletObjectPool::Create() {
  return InstantiateForPool<BulletObject>("BulletObjectPool", "BulletObject",
                                          AssetsKey::Match3BulletObject, container);
}

void BulletObjectPool::Push(Ref<BulletObject> bullet) {
  if (bullet) bullet->SetActive(false);
  PoolAsync::Push(std::move(bullet));
}

}  // namespace Lumaris
