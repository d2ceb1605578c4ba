/*
 * Maps a skill type to the key of its gauge template, and gives an empty string for types without
 * one.
 */
#include "game/framework/assets/AssetsKey.h"

namespace Velmora {

std::string AssetsKey::GetGaugeBlockKey(Lumaris::EBlockSkillType type) {
  switch (type) {
    case Lumaris::EBlockSkillType::Solar: return Match3BlockGaugeSolar;
    case Lumaris::EBlockSkillType::Clock: return Match3BlockGaugeClock;
    case Lumaris::EBlockSkillType::Switch: return Match3BlockGaugeSwitch;
    default: return {};
  }
}

}  // namespace Velmora
