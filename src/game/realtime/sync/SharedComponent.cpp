/*
 * Gives an object its shared id and keeps its position near the master's. Registration enters it
 * in `SharedObjectSyncSystem`, which from then on hands it the reports for its id through `Sync`.
 */
#include "game/realtime/sync/SharedComponent.h"

#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/match/Match3.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"

namespace Lumaris {

using SharedObjectTypeExtensions::ToGroup;

void SharedComponent::RegisterSharedObject(ESharedObjectType type, int groupId) {
  RegisterSharedObject(type, groupId,
                       SharedObjectCreator::GenerateSharedId(groupId, ToGroup(type)));
}

void SharedComponent::RegisterSharedObject(ESharedObjectType type, int groupId, int sharedId) {
  // Type and id have to be set before `Add`, which files the object under them.
  SetGroup(groupId);
  SharedObjectType = type;
  SharedId = sharedId;
  _syncRequestTime = 0;
  SharedObjectSyncSystem::Instance()->Add(this);
  // On the master too: it may have taken over since the id was chosen.
  if (!GameConfig::LocalTest) SharedObjectCreator::UpdateSharedId(ToGroup(type), sharedId);
}

void SharedComponent::Sync(Vec2 masterPosition) {
  Vec3 position(masterPosition, 0);
  if (Match3Config::IsCoOpMode()) position = ProjectExtensionMethod::ConvertCoOpSlavePos(position);

  const Vec3 offset = glm::abs(position - OwnNode().LocalPosition());
  // The two axes are summed: 30 across and 25 down make 55 and count as drift, 30 and 15 make 45
  // and do not.
  if (offset.x + offset.y < PosSyncThreshold) {
    // An agreeing report takes back one count, not all: after drift, drift, agree, drift, the
    // count is 2, and the next drift moves the object.
    _syncRequestTime = std::max(_syncRequestTime - 1, 0);
    return;
  }
  // While sync is blocked the count stands still, since the increment is not reached.
  if (IsSyncBlocked() || ++_syncRequestTime < SyncRequestThreshold) return;
  _syncRequestTime = 0;
  OwnNode().SetLocalPosition(position);
  if (SharedObjectType == ESharedObjectType::Enemy) {
    Match3::Enemies[GroupId]->OnUpdateEnemyPositionBySyncSystem(SharedId);
  }
}

}  // namespace Lumaris
