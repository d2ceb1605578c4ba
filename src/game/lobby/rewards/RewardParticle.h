// One flying icon of a reward effect.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/data/rewards/RewardTypes.h"

namespace Velmora {
class Animator;
class Image;
}  // namespace Velmora

namespace Lumaris {

class RewardParticle : public Component {
 public:
  static constexpr const char* AssetKey = "Assets/Orbitile/AA/Local/Lobby/Effects/RewardParticle";

  void BindFields(Fields& fields) override;

  /// A type without an icon flies unseen.
  void SetType(CurrencyRewardType type);
  void SetSize(Vec2 size);
  void BeginMove();
  /// Ends with the closing animation.
  Task<> EndMove();

 private:
  Ref<Image> imgReward;
  Ref<Animator> animator;
  /// By the type's number.
  std::vector<Sprite> rewardSprites;
};

}  // namespace Lumaris
