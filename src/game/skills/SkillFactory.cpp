// The one table from a skill's type to its class.
#include <stdexcept>

#include "base/Enum.h"
#include "engine/lifetime/Owner.h"
#include "game/data/records/RuleRecords.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/anchors/MergeAnchorSkills.h"
#include "game/skills/anchors/SkillFireWall.h"
#include "game/skills/anchors/SkillSpiderWeb.h"
#include "game/skills/anchors/TimedAnchorSkills.h"
#include "game/skills/buffs/BuffSkills.h"
#include "game/skills/damage/DamageSkills.h"
#include "game/skills/damage/SkillInfinity.h"
#include "game/skills/gauges/SkillClock.h"
#include "game/skills/gauges/SkillSolar.h"
#include "game/skills/gauges/SkillSwitch.h"
#include "game/skills/hit/ChainSkills.h"
#include "game/skills/hit/SkillAbsorb.h"
#include "game/skills/hit/SkillCrack.h"
#include "game/skills/hit/SkillFire.h"
#include "game/skills/hit/SkillIce.h"
#include "game/skills/hit/SkillLock.h"
#include "game/skills/hit/SkillMagnet.h"
#include "game/skills/hit/SkillSleep.h"
#include "game/skills/hit/SkillSniper.h"
#include "game/skills/hit/SkillVolcano.h"
#include "game/skills/hit/SkillWormhole.h"
#include "game/skills/merge/MergeSkills.h"
#include "game/skills/merge/SkillGhost.h"
#include "game/skills/periodic/SkillCoin.h"
#include "game/skills/periodic/SkillHeat.h"
#include "game/skills/shots/PlainShotSkills.h"
#include "game/skills/shots/SpecialBulletSkills.h"
#include "game/skills/tracers/TracerSkills.h"

namespace Lumaris {
namespace {

using Factory = Owned<BlockSkillControllerBase> (*)();

// Gives every skill class a maker of the same plain signature, so that pointers to them fit one
// table. The class needs a constructor without arguments; board, type and row come later through
// Init.
template <typename Skill>
Owned<BlockSkillControllerBase> Make() {
  return MakeOwned<Skill>();
}

// One name serves twice: SKILL(Fire) becomes {EBlockSkillType::Fire, Make<SkillFire>}. The class
// must therefore be called Skill plus the exact name of the enum value.
#define SKILL(Name) {EBlockSkillType::Name, Make<Skill##Name>}

constexpr std::pair<EBlockSkillType, Factory> Factories[] = {
    SKILL(Absorb),    SKILL(Bless),     SKILL(Clock),       SKILL(Coin),     SKILL(Crack),
    SKILL(Critical),  SKILL(Crossbow),  SKILL(Double),      SKILL(Electric), SKILL(Energy),
    SKILL(Fire),      SKILL(FireWall),  SKILL(Fireworks),   SKILL(Ghost),    SKILL(Gold),
    SKILL(Heat),      SKILL(Ice),       SKILL(IceCrusher),  SKILL(Infinity), SKILL(Laser),
    SKILL(Light),     SKILL(Lightning), SKILL(Lock),        SKILL(Magnet),   SKILL(Meteo),
    SKILL(Mine),      SKILL(Poison),    SKILL(Potion),      SKILL(Power),    SKILL(Predator),
    SKILL(Rampage),   SKILL(Random),    SKILL(Rock),        SKILL(Rocket),   SKILL(Shield),
    SKILL(Shotgun),   SKILL(Sleep),     SKILL(Sniper),      SKILL(SnowBall), SKILL(Solar),
    SKILL(SpiderWeb), SKILL(Storm),     SKILL(SuicideBomb), SKILL(Switch),   SKILL(Synergy),
    SKILL(Trap),      SKILL(Volcano),   SKILL(Wave),        SKILL(Wind),     SKILL(Wormhole),
};
// Stops the build when a type is added without a row here. It compares counts only, so each type
// must be listed exactly once.
static_assert(std::size(Factories) == BlockSkillTypeCount);

Factory FindFactory(EBlockSkillType type) {
  for (const auto& [skill, factory] : Factories) {
    if (skill == type) return factory;
  }
  // Reached by None, which has no row. The exception passes through CreateController to whoever is
  // building the board.
  throw std::invalid_argument(fmt::format("[BlockSkill] {} is no skill", type));
}

}  // namespace

Owned<BlockSkillControllerBase> EBlockSkillTypeExtension::CreateController(
    EBlockSkillType type, int groupId, const StaticBlockSkill& row) {
  // Three steps in a fixed order: construct, enter the controller's owner scope, then Init, so
  // that what Init starts belongs to the controller as in its later hooks. If Init throws, the
  // Owned frees the half-built skill. The board's registry receives it only after this returns, so
  // a skill cannot find itself there during its Init.
  Owned<BlockSkillControllerBase> controller = FindFactory(type)();
  const OwnerScope scope(*controller);
  controller->Init(groupId, type, row);
  return controller;
}

}  // namespace Lumaris
