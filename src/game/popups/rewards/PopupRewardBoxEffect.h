// The box that shakes and bursts open before its rewards are shown.
#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class Image;
class ParticleSystem;
}  // namespace Velmora

namespace Lumaris {

class PopupRewardBoxEffect : public UiItem {
 public:
  void BindFields(Fields& fields) override;

  /// Ends when the opening has begun.
  Task<> Display(BoxRewardType type);
  Task<> SetUp(BoxRewardType type);
  /// Lets go of the box's pictures.
  void Dispose();

 private:
  Ref<Animator> animator;
  Ref<Image> imgBoxUpper, imgBoxLower, imgBgHalo, imgCenterHalo;
  Ref<ParticleSystem> particle;
  /// For a box that cost nothing, then for the others.
  std::vector<Sprite> centerHaloSprites;
};

}  // namespace Lumaris
