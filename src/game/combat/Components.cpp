/*
 * Hands combat's component classes to the component table, one REGISTER_COMPONENT line for each
 * class, all from a single function that has to be called for the registrations to happen. Adding
 * a class means adding its header above as well as its line in the list.
 */
#include "game/Components.h"
#include "engine/assets/ComponentTable.h"
#include "game/combat/anchors/CrossingAnchors.h"
#include "game/combat/anchors/RoadAnchors.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/combat/bosses/BossMortarAttackEffect.h"
#include "game/combat/bullets/BulletEffects.h"
#include "game/combat/bullets/BulletObject.h"
#include "game/combat/enemies/EnemyHpEffect.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/EnemyTrapAnimation.h"
#include "game/combat/goal/EndPointObject.h"
#include "game/combat/waves/PopupRandomBossItem.h"

namespace Lumaris {

void RegisterCombatComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(BossMortarAttackEffect);
  REGISTER_COMPONENT(BulletObject);
  REGISTER_COMPONENT(EndPointObject);
  REGISTER_COMPONENT(EnemyHpEffect);
  REGISTER_COMPONENT(EnemyLayer);
  REGISTER_COMPONENT(EnemyObject);
  REGISTER_COMPONENT(EnemyTrapAnimation);
  REGISTER_COMPONENT(FireworksBulletEffect);
  // The eight LineAnchor lines match the eight values of ELineAnchorType. Their base
  // LineAnchorObject has no line, since it is abstract and cannot be created.
  REGISTER_COMPONENT(LineAnchorFireWall);
  REGISTER_COMPONENT(LineAnchorMine);
  REGISTER_COMPONENT(LineAnchorPoison);
  REGISTER_COMPONENT(LineAnchorPotion);
  REGISTER_COMPONENT(LineAnchorRock);
  REGISTER_COMPONENT(LineAnchorShield);
  REGISTER_COMPONENT(LineAnchorSpiderWeb);
  REGISTER_COMPONENT(LineAnchorTrap);
  REGISTER_COMPONENT(PopupRandomBossItem);
  REGISTER_COMPONENT(RocketBulletEffect);
}

}  // namespace Lumaris
