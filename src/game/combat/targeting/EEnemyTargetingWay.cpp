/*
 * Turns a targeting way into display text by choosing a locale key and looking it up.
 */
#include "game/combat/targeting/EEnemyTargetingWay.h"

#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris {
namespace {

const char* ToLocaleKey(EEnemyTargetingWay way) {
  using enum EEnemyTargetingWay;
  switch (way) {
    case Front:
    case FrontDoubleShot: return "BLOCK_INFO_TARGET_FRONT";
    case MostHp: return "BLOCK_INFO_TARGET_MOST_HP";
    case Random: return "BLOCK_INFO_TARGET_RANDOM";
    case RandomMultiTarget: return "BLOCK_INFO_TARGET_RANDOM_MULTI_TARGET";
    case FrontWithoutCrack: return "BLOCK_INFO_TARGET_FRONT_WITHOUT_CRACK";
    case TopSide: return "BLOCK_INFO_TARGET_TOP_SIDE";
    case Switch: return "BLOCK_INFO_TARGET_SWITCH";
  }
  // Reached only by a value that is no member of the enum, such as 8 cast to it; even that gets a
  // key to look up, rather than running off the end.
  return "BLOCK_INFO_TARGET_NOT_DEFINED";
}

}  // namespace

std::string EnemyTargetingWayExtensionMethod::ToTargetingWayString(EEnemyTargetingWay way) {
  return LocaleUtil::ToLocale(ToLocaleKey(way));
}

}  // namespace Lumaris
