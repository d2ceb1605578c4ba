/*
 * Creates anchors by type and takes them back under the type they were stamped with.
 */
#include "game/combat/anchors/LineAnchorPool.h"

#include "game/combat/anchors/ELineAnchorType.h"
#include "game/framework/pools/InstantiateForPool.h"

namespace Lumaris {

Task<Ref<LineAnchorObject>> LineAnchorPool::Create(ELineAnchorType type) {
  const auto anchor = co_await InstantiateForPool<LineAnchorObject>(
      "LineAnchorPool", "LineAnchorObject", LineAnchorTypeExtension::GetAssetKey(type),
      PoolContainer);
  if (anchor) {
    anchor->Type = type;
    AddActive(type, anchor);
  }
  co_return anchor;
}

void LineAnchorPool::Push(Ref<LineAnchorObject> anchor) {
  if (!anchor) return;
  // Runs before the anchor is filed, so it is hidden and off watch by the time it can be taken
  // again.
  anchor->OnBeforePushToPool();
  Push(anchor->Type, anchor);
}

}  // namespace Lumaris
