// The match's spare enemies. Every kind is made from one template; the kind only picks the stack.
#pragma once

#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/pools/KeyedPool.h"

namespace Lumaris {

class EnemyObjectPool : public SharedPoolAsync<EEnemyType, EnemyObject> {
 public:
  explicit EnemyObjectPool(Ref<Node> container);

  using SharedObjectPool::Create;
  /// The enemy takes its shared id later, in `Init`.
  Task<Ref<EnemyObject>> Create(EEnemyType type, int sharedId) override;
  void Push(EEnemyType type, Ref<EnemyObject> enemy) override;
  void Push(Ref<EnemyObject> enemy);
};

}  // namespace Lumaris
