/*
 * Sorts the object types into the groups that they are registered under, and sets how often each
 * group's positions are sent.
 */
#include "game/realtime/sync/SharedObjectType.h"

#include <stdexcept>

namespace Lumaris::SharedObjectTypeExtensions {

ESharedObjectGroup ToGroup(ESharedObjectType type) {
  using enum ESharedObjectType;
  if (type == Enemy) return ESharedObjectGroup::Enemy;
  // The ranges rest on the enum's order: a new tracer or anchor has to be numbered between the two
  // ends named here, or it throws.
  if (type >= LineTracerSnowBall && type <= LineTracerWave) return ESharedObjectGroup::LineTracer;
  if (type >= LineAnchorRock && type <= LineAnchorShield) return ESharedObjectGroup::LineAnchor;
  throw std::invalid_argument("pType");
}

int GetSyncMilliseconds(ESharedObjectGroup group) {
  switch (group) {
    case ESharedObjectGroup::LineTracer: return 1000;
    case ESharedObjectGroup::LineAnchor: return -1;
    case ESharedObjectGroup::Enemy: return 500;
  }
  throw std::invalid_argument("pGroup");
}

}  // namespace Lumaris::SharedObjectTypeExtensions
