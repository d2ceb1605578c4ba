// The base of objects that exist on both clients under one id: enemies, lane tracers and anchors.
#pragma once

#include "base/Geometry.h"
#include "game/match/Groupable.h"
#include "game/realtime/sync/SharedObjectType.h"

namespace Lumaris {

class SharedComponent : public GroupableComponent {
 public:
  /// How many reports must disagree, and by how far, before a copy is moved.
  static constexpr int SyncRequestThreshold = 3;
  static constexpr float PosSyncThreshold = 50;

  ESharedObjectType SharedObjectType = ESharedObjectType::Enemy;
  int SharedId = 0;

  /// For the authority: registers under a new id.
  void RegisterSharedObject(ESharedObjectType type, int groupId);
  /// Registers under an id that has been chosen already.
  void RegisterSharedObject(ESharedObjectType type, int groupId, int sharedId);

  /// Takes the master's report of where this object is.
  virtual void Sync(Vec2 masterPosition);
  /// Sends the object's details to the other client, which has asked for them.
  virtual void SyncObjectData() {}
  virtual bool IsSyncBlocked() const { return false; }

 private:
  int _syncRequestTime = 0;
};

}  // namespace Lumaris
