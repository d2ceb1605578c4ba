#include "protocol/RejoinSnapshot.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Bzip2.h"
#include "base/WireCodec.h"
#include "protocol/MatchRules.h"

namespace Velmora {
namespace {

template <typename Map>
bool HasKeys(const Map& map, int first, int second) {
  return map.size() == 2 && map.contains(first) && map.contains(second);
}

}  // namespace

bool RejoinSnapshot::IsOfferFor(const WireList& payload, int actorNumber, int otherActorNumber) {
  const uint8_t* kind = payload.size() == 2 ? std::get_if<uint8_t>(&payload[0]) : nullptr;
  const Bytes* packed = kind ? std::get_if<Bytes>(&payload[1]) : nullptr;
  if (!packed || *kind != MatchRules::RejoinSnapshotEventKind) return false;
  const std::optional<Bytes> frame = Bzip2::Decompress(*packed, MaxSize);
  if (!frame) return false;
  const std::optional<RejoinSnapshot> data = WireCodec::Decode<RejoinSnapshot>(*frame);
  if (!data || data->BlockIdTick.size() != 2) return false;
  const auto hasBoth = [&](const auto& map) { return HasKeys(map, actorNumber, otherActorNumber); };
  return hasBoth(data->BlockData) && hasBoth(data->ObstacleData) && hasBoth(data->PointData) &&
         hasBoth(data->EnemyData) && hasBoth(data->LineAnchors) && hasBoth(data->LineTracers) &&
         hasBoth(data->SkillData) && hasBoth(data->RandomBlockDataTick);
}

}  // namespace Velmora
