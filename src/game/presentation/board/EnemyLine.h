// One straight segment of the road. Its local x axis runs from its first corner to its second.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "game/Namespace.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class EnemyLine : public Component {
 public:
  static constexpr float CornerImageHalfWidth = 32;

  /// `type` is "normal", "corner", "cross" or "start".
  static std::string GetEnemyLineImageName(std::string_view type);
  static bool SubSpriteRequired(int groupId, int cornerLhs);
  static bool LeftCornerImageRequired(int groupId, int cornerLhs);
  static bool CrossCornerImageRequired(int groupId, int cornerLhs);

  void Init(int groupId, int cornerLhs, int cornerRhs);
  /// Lifts it above the tutorial's dimming, or puts it back.
  void UpdateSortingLayer(bool focus);
  void BindFields(Fields& fields) override;

 private:
  void LayOutCoOp(int groupId, int cornerLhs, float length);
  void LayOutStraight(int cornerLhs, float length);
  void LayOutCorner(int groupId, int cornerLhs, float length);
  void LayOutStart(int cornerLhs);
  void ShowStraight(float x, float length);

  Ref<SpriteRenderer> spriteNormal;
  /// At the segment's first corner.
  Ref<SpriteRenderer> spriteCornerLeft;
  /// The stretch that leads off the screen.
  Ref<SpriteRenderer> spriteSub;
};

}  // namespace Lumaris
