// The registry of a match's shared objects. While a group has objects, the master keeps sending
// their positions, and the other client corrects the copies that have drifted.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "game/realtime/sync/SharedComponent.h"

namespace Lumaris {

struct SharedObjectPositionEvent;
struct SyncBlockDataEvent;

class SharedObjectSyncSystem : public SceneSingleton<SharedObjectSyncSystem> {
 public:
  void Init();
  /// Keeps the counters and registrations that exist.
  void InitByRejoin() { _isInitialized = true; }
  void Clear();
  /// Registrations are ignored from here until the next `Init`.
  void Dispose();

  void Add(Ref<SharedComponent> target);
  /// Call when the object is destroyed or pooled.
  void RemoveTarget(Ref<SharedComponent> target);
  int Count(ESharedObjectGroup sharedGroup) const;

  void OnEvent(const SharedObjectPositionEvent& report);
  void OnRequestSharedObjectDetailInfo(ESharedObjectGroup sharedGroup, int sharedId);

  /// Sends the local board's resting blocks every three seconds, until `Clear`; a second call
  /// while it runs does nothing. No match starts it, and the other client takes no notice.
  Task<> SyncBlockData();
  /// The other client's resting blocks. Checked like any event, then set aside: swaps carry all
  /// the repair that a mirror needs.
  void OnSyncBlockData(const SyncBlockDataEvent&) {}

 private:
  struct SyncData {
    int SharedId = 0;
    Ref<SharedComponent> Object;
    /// When it last told its detail, on the unscaled clock.
    std::optional<double> AnsweredAt;
  };
  struct Registry {
    /// In order of registration.
    std::vector<SyncData> Objects;
    /// Runs while the group has objects. Its handle stops it, so it needs no cancellation id.
    Task<> SendLoop;
  };

  Ref<SharedComponent> Find(ESharedObjectGroup sharedGroup, int sharedId);
  Task<> SendSyncData(ESharedObjectGroup sharedGroup);

  bool _isInitialized = false;
  bool _isSyncing = false;
  std::map<ESharedObjectGroup, Registry> _registries;
};

}  // namespace Lumaris
