// The match's spare lane anchors.
#pragma once

#include "game/combat/anchors/LineAnchorObject.h"
#include "game/framework/pools/KeyedPool.h"

namespace Lumaris {

class LineAnchorPool : public DictionaryComponentPoolAsync<ELineAnchorType, LineAnchorObject> {
 public:
  using KeyedPool::KeyedPool;
  using KeyedPool::Push;

  Task<Ref<LineAnchorObject>> Create(ELineAnchorType type) override;
  // Files the anchor under its own Type once OnBeforePushToPool has run on it; a null anchor is
  // ignored.
  void Push(Ref<LineAnchorObject> anchor);
};

}  // namespace Lumaris
