/*
 * Keeps the shared objects in one registry for each group, and uses it for both sending and
 * receiving. The first object added to a group starts its send loop, which reports positions while
 * this client is the master; removing the last one stops it. An arriving report is looked up by
 * group and id and handed to the object's `Sync`. Objects are accepted only after `Init` or
 * `InitByRejoin`.
 */
#include "game/realtime/sync/SharedObjectSyncSystem.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {
namespace {

using namespace SharedObjectTypeExtensions;

constexpr double BlockSyncSeconds = 3;
/// An object tells its detail once in this long at most, however often it is asked.
constexpr double DetailAnswerSeconds = 1;

void SendEvent(ESharedObjectGroup sharedGroup, const SharedComponent& object) {
  // The local position is sent because `Sync` compares against the local position. Cutting it to
  // whole units loses less than 1 on each axis, little beside `PosSyncThreshold`.
  const Vec3 position = object.GetNode()->LocalPosition();
  RelayWrapper::SyncSharedObject(SharedObjectPositionEvent::Create(
      static_cast<uint8_t>(object.GroupId), sharedGroup, object.SharedId, TruncateToInt(position.x),
      TruncateToInt(position.y)));
}

}  // namespace

void SharedObjectSyncSystem::Init() {
  Clear();
  _isInitialized = true;
}

void SharedObjectSyncSystem::Clear() {
  SharedObjectCreator::Clear();
  StopWork();
  _registries.clear();
}

void SharedObjectSyncSystem::Dispose() {
  Clear();
  _isInitialized = false;
}

void SharedObjectSyncSystem::Add(Ref<SharedComponent> target) {
  if (!_isInitialized) return;
  const ESharedObjectGroup sharedGroup = ToGroup(target->SharedObjectType);
  // Each group counts its ids separately, so the same id may stand in two groups; a twin is looked
  // for in this group alone.
  if (Find(sharedGroup, target->SharedId)) {
    Log::Error("Already exist - {0} - {1}", sharedGroup, target->SharedId);
    return;
  }
  Registry& registry = _registries[sharedGroup];
  registry.Objects.push_back({target->SharedId, target});
  // The loop of a group that is never sent ends at once, so each further `Add` starts it again to
  // no effect.
  if (!registry.SendLoop.IsRunning()) registry.SendLoop = SendSyncData(sharedGroup);
}

void SharedObjectSyncSystem::RemoveTarget(Ref<SharedComponent> target) {
  // By the object rather than its id, so that a refused twin does not take the first one with it.
  Registry& registry = _registries[ToGroup(target->SharedObjectType)];
  // Entries whose object is gone are swept out as well, so that they cannot keep the send loop
  // running.
  std::erase_if(registry.Objects,
                [&](const SyncData& data) { return data.Object == target || !data.Object; });
  if (registry.Objects.empty()) registry.SendLoop.Stop();
}

int SharedObjectSyncSystem::Count(ESharedObjectGroup sharedGroup) const {
  const auto found = _registries.find(sharedGroup);
  return found == _registries.end() ? 0 : static_cast<int>(found->second.Objects.size());
}

void SharedObjectSyncSystem::OnEvent(const SharedObjectPositionEvent& report) {
  // A report can name an object that does not exist here, not yet made or already removed; it is
  // passed over.
  const auto object = Find(static_cast<ESharedObjectGroup>(report.SharedGroup), report.SharedId);
  if (object) object->Sync(Vec2(report.X, report.Y));
}

void SharedObjectSyncSystem::OnRequestSharedObjectDetailInfo(ESharedObjectGroup sharedGroup,
                                                             int sharedId) {
  if (RelayHelper::GetGroupIdBySharedId(sharedId) < 0) return;
  const auto registry = _registries.find(sharedGroup);
  if (registry == _registries.end()) return;
  for (SyncData& data : registry->second.Objects) {
    if (data.SharedId != sharedId || !data.Object) continue;
    // An answer is longer than its question, and the room service cuts off a link that sends
    // more than play does: answered each time, a peer's flood of questions had this client's own
    // link cut. An honest peer never asks.
    const double now = Time::Now(EClock::Unscaled);
    // The limit is per object: after an answer at 10.0 a question at 10.9 is dropped and one at
    // 11.0 is answered. A dropped question does not move the time, so steady asking cannot put off
    // the next answer.
    if (data.AnsweredAt && now - *data.AnsweredAt < DetailAnswerSeconds) return;
    data.AnsweredAt = now;
    return data.Object->SyncObjectData();
  }
}

Task<> SharedObjectSyncSystem::SyncBlockData() {
  if (_isSyncing || !Match3Config::IsMultiGame() || GameConfig::LocalTest) co_return;
  // The guard lives in the coroutine's frame, so the flag falls however the loop ends, even when
  // the frame is destroyed during the wait. Left set, it would make every later call return at
  // once.
  const ScopedFlag syncing(_isSyncing);
  while (true) {
    co_await WaitSeconds(BlockSyncSeconds);
    // Fetched anew after each wait, since the match may have ended meanwhile; without it the loop
    // ends.
    const auto busy = Match3::BusyIndex[0];
    if (!busy) co_return;
    std::vector<uint8_t> cells;
    std::vector<int16_t> types;
    std::vector<uint8_t> levels;
    Match3::Blocks[0]->Data->ForEach([&](BlockDataPtr block) {
      // A block on its way has no place worth telling.
      if (busy->IsBusy(block->Index)) return;
      // The three lists run in parallel: entry n of each tells of the same block, so a block adds
      // to all of them or to none.
      cells.push_back(static_cast<uint8_t>(block->Index));
      types.push_back(static_cast<int16_t>(block->Type));
      levels.push_back(static_cast<uint8_t>(block->Level));
    });
    RelayWrapper::SyncBlockData(cells, types, levels);
  }
}

Ref<SharedComponent> SharedObjectSyncSystem::Find(ESharedObjectGroup sharedGroup, int sharedId) {
  for (const SyncData& data : _registries[sharedGroup].Objects) {
    // An entry whose object is gone does not match, so `Add` can register its id again.
    if (data.SharedId == sharedId && data.Object) return data.Object;
  }
  return nullptr;
}

Task<> SharedObjectSyncSystem::SendSyncData(ESharedObjectGroup sharedGroup) {
  const int intervalMs = GetSyncMilliseconds(sharedGroup);
  if (intervalMs < 0 || GameConfig::LocalTest) co_return;
  while (true) {
    // Divided as a double: 500 gives 0.5 seconds, where whole numbers would give 0.
    co_await WaitSeconds(intervalMs / 1000.0);
    // The loop runs on both clients and asks again after each wait, so a client that becomes
    // master during the match starts sending without being told to.
    if (!RelayNetwork::IsMasterClient()) continue;
    for (const SyncData& data : _registries[sharedGroup].Objects) {
      if (data.Object) SendEvent(sharedGroup, *data.Object);
    }
  }
}

}  // namespace Lumaris
