#include "game/lobby/rewards/RewardParticle.h"

#include "base/Enum.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Image.h"

namespace Lumaris {

void RewardParticle::BindFields(Fields& fields) {
  BIND(imgReward, rewardSprites);
  BIND_OPTIONAL(animator);
}

void RewardParticle::SetType(CurrencyRewardType type) {
  const int index = ToInt(type);
  const bool hasIcon = index >= 0 && index < std::ssize(rewardSprites);
  imgReward->SetActive(hasIcon);
  if (hasIcon) imgReward->SetSprite(rewardSprites[index]);
}

void RewardParticle::SetSize(Vec2 size) { imgReward->GetRect()->SetSizeDelta(size); }

void RewardParticle::BeginMove() {
  if (!animator) return;
  animator->Rebind();
  animator->Play("RewardParticleAnim_start");
}

Task<> RewardParticle::EndMove() {
  if (!animator) co_return;
  animator->Rebind();
  animator->Play("RewardParticleAnim_end");
  // The animator knows the new state's length as soon as it plays it, so no frame is waited.
  co_await WaitSeconds(animator->StateLength());
}

}  // namespace Lumaris
