// Lets a screen's centre piece fill the height that a tall screen leaves it.
#pragma once

#include "engine/ui/RectTransform.h"
#include "game/Namespace.h"

namespace Lumaris {

/// Scales its node by the height its rect is given over the height its content was laid out
/// on, from 1 up to `maxScale`, the most that the room beside the content allows.
class GrowWithHeight : public Component {
 public:
  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;
  /// Read after each layout, so that a resize follows.
  void OnUpdate() override;

  Ref<RectTransform> _rect;
  float laidOutHeight = 0, maxScale = 1;
};

}  // namespace Lumaris
