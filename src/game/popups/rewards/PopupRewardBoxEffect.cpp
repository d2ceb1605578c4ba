/*
 * Dresses a reward box for its type and starts its opening animation and sound. Display awaits
 * SetUp before it activates the effect, so the loading of both halves of the box has been waited
 * for by the time the animation starts. Dispose clears the two pictures, and the next SetUp loads
 * them again.
 */
#include "game/popups/rewards/PopupRewardBoxEffect.h"

#include "base/Enum.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/sound/SoundManager.h"

namespace Lumaris {
namespace {

constexpr Color RichHaloColor = Color::FromHex(0xFFF908);
constexpr Color RichParticleColor = Color::FromHex(0xEED027);

std::string KeyOfHalf(BoxRewardType type, std::string_view half) {
  return Format("{0}/Textures/RewardBox/reward_box_{1}_{2}.png", AssetsKey::LocalDirectory,
                ToInt(type), half);
}

}  // namespace

void PopupRewardBoxEffect::BindFields(Fields& fields) {
  BIND(animator, imgBoxUpper, imgBoxLower, imgBgHalo, imgCenterHalo, particle, centerHaloSprites);
}

Task<> PopupRewardBoxEffect::SetUp(BoxRewardType type) {
  // DailyFree and SupportAd take white tints and sprite 0, every other type the rich colours and
  // sprite 1, so centerHaloSprites needs at least two entries or at() throws.
  const bool isFree = type == BoxRewardType::DailyFree || type == BoxRewardType::SupportAd;
  imgBgHalo->SetColor(isFree ? Color::White() : RichHaloColor);
  particle->SetStartColor(isFree ? Color::White() : RichParticleColor);
  imgCenterHalo->SetSprite(centerHaloSprites.at(isFree ? 0 : 1));
  co_await AssetsUtil::SetSprite(imgBoxUpper, KeyOfHalf(type, "top"), true);
  co_await AssetsUtil::SetSprite(imgBoxLower, KeyOfHalf(type, "bottom"), true);
}

Task<> PopupRewardBoxEffect::Display(BoxRewardType type) {
  co_await SetUp(type);
  SetActive(true);
  animator->Rebind();
  animator->Play("PopupRewardBoxEffect_idle");
  SoundManager::PlaySfx("sfx_ui_chestopen");
}

void PopupRewardBoxEffect::Dispose() {
  imgBoxUpper->SetSprite(nullptr);
  imgBoxLower->SetSprite(nullptr);
}

}  // namespace Lumaris
