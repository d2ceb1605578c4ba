// The one table from a skill's type to its class.
#include <stdexcept>

#include "base/Enum.h"
#include "engine/lifetime/Owner.h"
#include "game/data/records/RuleRecords.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/buffs/BuffSkills.h"

namespace Lumaris {
namespace {

using Factory = Owned<BlockSkillControllerBase> (*)();

template <typename Skill>
Owned<BlockSkillControllerBase> Make() {
  return MakeOwned<Skill>();
}

#define SKILL(Name) {EBlockSkillType::Name, Make<Skill##Name>}

constexpr std::pair<EBlockSkillType, Factory> Factories[] = {
    SKILL(Critical),
    SKILL(Rampage),
    SKILL(Wind),
};

Factory FindFactory(EBlockSkillType type) {
  for (const auto& [skill, factory] : Factories) {
    if (skill == type) return factory;
  }
  // TODO(#9): the other classes. Until then their towers fire plain bullets.
  if (type != EBlockSkillType::None && ToInt(type) <= BlockSkillTypeCount)
    return Make<BlockSkillControllerBase>;
  throw std::invalid_argument(fmt::format("[BlockSkill] {} is no skill", type));
}

}  // namespace

Owned<BlockSkillControllerBase> EBlockSkillTypeExtension::CreateController(
    EBlockSkillType type, int groupId, const StaticBlockSkill& row) {
  Owned<BlockSkillControllerBase> controller = FindFactory(type)();
  const OwnerScope scope(*controller);
  controller->Init(groupId, type, row);
  return controller;
}

}  // namespace Lumaris
