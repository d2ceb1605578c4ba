/*
 * Finds the HUD element for a tutorial target in a fixed table. A new HUD target needs a row
 * there, since a forgotten one shows only as an exception at run time.
 */
#include "game/framework/util/TutorialTargets.h"

namespace Velmora::ProjectExtensionMethod {

using Element = Lumaris::Match3Ui::EUiElement;
using Target = Lumaris::TutorialManager::EDimmedTarget;

Element ToUiElement(Target target) {
  // The names on the two sides need not match: GalaxyPowerUi stands for Rainbow.
  constexpr std::pair<Target, Element> Elements[] = {
      {Target::CoinUi, Element::Coin},
      {Target::GalaxyPowerUi, Element::Rainbow},
      {Target::ShuffleUi, Element::Shuffle},
      {Target::HeartUi, Element::Heart},
      {Target::EndPoint, Element::EndPoint},
      {Target::SwitchUi, Element::Switch},
      {Target::ChallengeModeEnemyInfo, Element::ChallengeModeEnemyInfo},
  };
  for (const auto& [candidate, element] : Elements) {
    if (candidate == target) return element;
  }
  throw std::out_of_range(fmt::format("pTarget : {}", static_cast<int>(target)));
}

}  // namespace Velmora::ProjectExtensionMethod
