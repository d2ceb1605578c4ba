#include "game/realtime/sync/SharedObjectCreator.h"

#include <map>

#include "game/match/Match3Config.h"
#include "game/realtime/RelayHelper.h"

namespace Lumaris::SharedObjectCreator {
namespace {

/// The last counter given out, by board and object group.
std::map<std::pair<int, ESharedObjectGroup>, int> _idGenerator;

int BlockStart(int groupId) {
  return (RelayHelper::GetActorNoByGroupId(groupId) + 1) * MaxSharedObjectCount;
}

}  // namespace

void Clear() { _idGenerator.clear(); }

int GenerateSharedId(int groupId, ESharedObjectGroup sharedGroup) {
  int& counter = _idGenerator[{groupId, sharedGroup}];
  counter = counter % (MaxSharedObjectCount - 1) + 1;
  return BlockStart(groupId) + counter;
}

std::vector<int> GenerateSharedIdsByGroup(ESharedObjectGroup sharedGroup) {
  std::vector<int> ids;
  for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
    ids.push_back(GenerateSharedId(groupId, sharedGroup));
  }
  return ids;
}

bool IsOfGroup(int groupId, int sharedId) {
  const int64_t seen = int64_t{sharedId} - BlockStart(groupId);
  return seen > 0 && seen < MaxSharedObjectCount;
}

void UpdateSharedId(ESharedObjectGroup sharedGroup, int sharedId) {
  for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
    const int64_t seen = int64_t{sharedId} - BlockStart(groupId);
    if (seen <= 0 || seen >= MaxSharedObjectCount) continue;
    // Delayed spawns and a snapshot's objects register out of order, so the counter only ever
    // moves forward, round its wrap.
    int& counter = _idGenerator[{groupId, sharedGroup}];
    const int64_t ahead = (seen - counter + MaxSharedObjectCount) % MaxSharedObjectCount;
    if (counter == 0 || ahead < MaxSharedObjectCount / 2) counter = static_cast<int>(seen);
  }
}

}  // namespace Lumaris::SharedObjectCreator
