/*
 * Compares the rect's height with laidOutHeight at each update and writes the node's scale only
 * when it differs.
 */
#include "game/ui/GrowWithHeight.h"

#include <algorithm>

#include "engine/assets/Fields.h"

namespace Lumaris {

void GrowWithHeight::BindFields(Fields& fields) {
  BIND(laidOutHeight, maxScale);
  if (laidOutHeight <= 0) fields.Fail("laidOutHeight must be above 0");
}

void GrowWithHeight::OnAwake() { _rect = OwnNode().GetComponent<RectTransform>(); }

void GrowWithHeight::OnUpdate() {
  if (!_rect) return;
  // With 800 laid out, 1000 given and a maxScale of 1.2, the ratio 1.25 is cut to 1.2. The inner
  // max keeps the upper bound from falling below the lower one, which clamp does not allow.
  const float scale = std::clamp(_rect->Size().y / laidOutHeight, 1.0f, std::max(maxScale, 1.0f));
  if (OwnNode().LocalScale().x != scale) OwnNode().SetLocalScale(scale);
}

}  // namespace Lumaris
