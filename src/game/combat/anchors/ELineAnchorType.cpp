/*
 * Holds the fixed traits of each anchor kind in one table, indexed by the enum's value, and
 * answers lookups from it. The row order therefore has to follow ELineAnchorType, and a new kind
 * needs a row as well as a higher LineAnchorTypeCount.
 */
#include "game/combat/anchors/ELineAnchorType.h"

#include <array>

#include "base/Enum.h"
#include "base/Log.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/realtime/sync/SharedObjectType.h"

namespace Lumaris {
namespace {

struct AnchorKind {
  const char* view;
  EBlockSkillType skill;
  ESharedObjectType sharedType;
  int depth;
  // Makes GetZDepth subtract a fraction taken from the shared id, which gives overlapping anchors
  // of one kind an order.
  bool depthById;
};

using Skill = EBlockSkillType;
using Shared = ESharedObjectType;

/// By `ELineAnchorType`.
constexpr std::array<AnchorKind, LineAnchorTypeCount> Kinds{{
    {"Mine/MineEffect", Skill::Mine, Shared::LineAnchorMine, 1, true},
    {"SpiderWeb/SpiderWebEffect", Skill::SpiderWeb, Shared::LineAnchorSpiderWeb, 6, true},
    {"Poison/PoisonEffect", Skill::Poison, Shared::LineAnchorPoison, 3, false},
    {"Rock/RockEffect", Skill::Rock, Shared::LineAnchorRock, -31, true},
    {"FireWall/FireWallEffect", Skill::FireWall, Shared::LineAnchorFireWall, 5, false},
    {"Potion/PotionEffect", Skill::Potion, Shared::LineAnchorPotion, 4, false},
    {"Trap/TrapLineAnchor", Skill::Trap, Shared::LineAnchorTrap, 2, true},
    {"Shield/ShieldEffect", Skill::Shield, Shared::LineAnchorShield, -45, true},
}};

bool IsKnown(ELineAnchorType type) { return ToInt(type) < LineAnchorTypeCount; }
// The index is checked by `at`, so a type past the last row throws; callers that want a fallback
// ask IsKnown first.
const AnchorKind& KindOf(ELineAnchorType type) { return Kinds.at(ToInt(type)); }

}  // namespace

namespace LineAnchorTypeExtension {

std::string GetAssetKey(ELineAnchorType type) {
  if (IsKnown(type))
    return fmt::format("{}/Match3/LineAnchors/{}", AssetsKey::LocalDirectory, KindOf(type).view);
  Log::Error("not defined line anchor type");
  return {};
}

EBlockSkillType GetRelatedSkillType(ELineAnchorType type) { return KindOf(type).skill; }
ESharedObjectType ToSharedObjectType(ELineAnchorType type) { return KindOf(type).sharedType; }
int GetDepth(ELineAnchorType type) { return IsKnown(type) ? KindOf(type).depth : 0; }
bool DepthUpdateRequiredById(ELineAnchorType type) {
  return IsKnown(type) && KindOf(type).depthById;
}

bool IsCrossingAnchor(ELineAnchorType type) {
  // Not read from the table: a new crossing kind has to be named here too, or ThrowingSkill looks
  // for its skill on the wrong board.
  return type == ELineAnchorType::Potion || type == ELineAnchorType::Shield;
}

}  // namespace LineAnchorTypeExtension

}  // namespace Lumaris
