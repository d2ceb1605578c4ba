// The registry of a match's shared objects. While a group has objects, the master keeps sending
// their positions, and the other client corrects the copies that have drifted.
#pragma once

#include <map>
#include <vector>

#include "base/WireValue.h"
#include "engine/tasks/Task.h"
#include "game/framework/SceneSingleton.h"
#include "game/realtime/sync/SharedComponent.h"

namespace Lumaris {

class SharedObjectSyncSystem : public SceneSingleton<SharedObjectSyncSystem> {
 public:
  void Init();
  /// Keeps the counters and registrations that exist.
  void InitByRejoin();
  void Clear();
  /// Registrations are ignored from here until the next `Init`.
  void Dispose();

  void Add(SharedComponent* target);
  /// Call when the object is destroyed or pooled.
  void RemoveTarget(const SharedComponent* target);
  int Count(ESharedObjectGroup sharedGroup) const;

  /// A position report.
  void OnEvent(const WireList& payload);
  void OnRequestSharedObjectDetailInfo(ESharedObjectGroup sharedGroup, int sharedId);

  /// Sends the local board's resting blocks every three seconds. No match starts it.
  Task<> SyncBlockData();

 private:
  struct SyncData {
    int GroupId = 0;
    int SharedId = 0;
    Ref<SharedComponent> Object;
  };
  struct Registry {
    /// In order of registration.
    std::vector<SyncData> Objects;
    int CancellationId = 0;
  };

  Task<> SendSyncData(ESharedObjectGroup sharedGroup, int cancellationId);
  static void SendEvent(ESharedObjectGroup sharedGroup, const SyncData& data);

  bool _isInitialized = false;
  std::map<ESharedObjectGroup, Registry> _registries;
  bool _isSyncing = false;
};

}  // namespace Lumaris
