/*
 * Plays a bonus banner's show and hide animations in turn and then calls back, 1.5 seconds after
 * the start.
 */
#include "game/presentation/hud/GalaxyPowerBonusEffect.h"

#include "base/Enum.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Text.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {
namespace {

constexpr double ShowSeconds = 1;
constexpr double HideSeconds = 0.5;

}  // namespace

void GalaxyPowerBonusEffect::BindFields(Fields& fields) { BIND(animator, txtTitle); }

Task<> GalaxyPowerBonusEffect::Display(BonusType type, std::function<void()> callback) {
  // The enum's number is part of the text key, so SoloAdReward, which is 1, reads the key ending
  // in TYPE_1. Renumbering the enum changes the text.
  txtTitle->SetKey(Format("INGAME_GALAXY_POWER_BONUS_POPUP_TITLE_TYPE_{0}", ToInt(type)));
  HudUtil::Restart(animator, "GalaxyPowerBonusEffectAnim_show");
  co_await WaitSeconds(ShowSeconds);
  HudUtil::Restart(animator, "GalaxyPowerBonusEffectAnim_hide");
  co_await WaitSeconds(HideSeconds);
  if (callback) callback();
}

}  // namespace Lumaris
