/*
 * Maps each kind of line tracer to its picture's asset path, its block skill and its shared object
 * type through one constant table indexed by the enum's value. Two of the three lookups first
 * check the type and fall back to an empty value.
 */
#include "game/skills/tracers/ELineTracerType.h"

#include <array>

#include "base/Enum.h"
#include "base/Log.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/realtime/sync/SharedObjectType.h"

namespace Lumaris {
namespace {

// The rows stand in the order of the enum's values. A row left out at the end would still compile,
// with a null `view`.
struct TracerKind {
  const char* view;
  EBlockSkillType skill;
  ESharedObjectType sharedType;
};

/// By `ELineTracerType`.
constexpr std::array<TracerKind, LineTracerTypeCount> Kinds{{
    {"SuicideBomb/SuicideBombEffect", EBlockSkillType::SuicideBomb,
     ESharedObjectType::LineTracerSuicideBomb},
    {"SnowBall/SnowBallEffect", EBlockSkillType::SnowBall, ESharedObjectType::LineTracerSnowBall},
    {"Storm/StormEffect", EBlockSkillType::Storm, ESharedObjectType::LineTracerStorm},
    {"Wave/WaveEffect", EBlockSkillType::Wave, ESharedObjectType::LineTracerWave},
}};

const TracerKind& KindOf(ELineTracerType type) { return Kinds.at(ToInt(type)); }

// Only the upper bound needs a test, as the enum's base type is unsigned: 3 passes, 4 is logged
// and refused.
bool IsKnown(ELineTracerType type) {
  if (ToInt(type) < LineTracerTypeCount) return true;
  Log::Error("not defined line trace type");
  return false;
}

}  // namespace

namespace LineTracerExtension {

std::string GetAssetKey(ELineTracerType type) {
  if (!IsKnown(type)) return {};
  return fmt::format("{}/Match3/LineTracers/{}", AssetsKey::LocalDirectory, KindOf(type).view);
}

EBlockSkillType GetRelatedSkillType(ELineTracerType type) {
  return IsKnown(type) ? KindOf(type).skill : EBlockSkillType::None;
}
// Has no fallback: for an unknown type `at` throws `std::out_of_range`.
ESharedObjectType ToSharedObjectType(ELineTracerType type) { return KindOf(type).sharedType; }

}  // namespace LineTracerExtension

}  // namespace Lumaris
