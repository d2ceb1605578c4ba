// The match's spare bullets.
#pragma once

#include "game/combat/bullets/BulletObject.h"
#include "game/framework/pools/Pool.h"

namespace Lumaris {

// The base class keeps the spares; this class supplies how a bullet is made, put back and
// destroyed.
class BulletObjectPool : public PoolAsync<BulletObject> {
 public:
  static constexpr int InitialCapacity = 16;

  explicit BulletObjectPool(Ref<Node> container)
      : PoolAsync(std::move(container), InitialCapacity) {}

  Task<Ref<BulletObject>> Create() override;
  void Push(Ref<BulletObject> bullet) override;
  // Needs a bullet that is not null, unlike `Push`.
  void DisposeObject(Ref<BulletObject> bullet) override { bullet->DestroyNode(); }
};

}  // namespace Lumaris
