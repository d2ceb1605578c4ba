/*
 * Gathers the running match into a snapshot, and turns a snapshot into bytes and back.
 * `CreateRejoinData` files each board's state under its actor number, adds the counters of the
 * whole match, and ends in `Encode`, which serialises first and compresses second. `Decode` undoes
 * the two in reverse order and hands out a snapshot only after `IsWhole` has accepted it; `IsFor`
 * and `GetData` then answer from it.
 */
#include "game/realtime/rejoin/Match3RejoinData.h"

#include <algorithm>

#include "base/Bzip2.h"
#include "base/Enum.h"
#include "base/Log.h"
#include "base/WireCodec.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/SyncRandom.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/rejoin/BlockRejoinData.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris {
namespace {

// The room service weighs an offer of the snapshot by the same outline, the boards' as the game has
// them.
static_assert(RejoinSnapshot::BoardCount == Match3Config::MultiGamePlayerCount &&
              RejoinSnapshot::BoardRows == Match3Config::DefaultRowCount &&
              RejoinSnapshot::BoardColumns == Match3Config::DefaultColCount &&
              RejoinSnapshot::MaxTickGap == SyncRandom::MaxTickGap &&
              RejoinSnapshot::SkillTypeCount == BlockSkillTypeCount);

}  // namespace

Bytes Match3RejoinData::CreateRejoinData() {
  Match3RejoinData data;
  for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
    const int actor = RelayHelper::GetActorNoByGroupId(groupId);
    const auto skills = Match3::Skills[groupId];
    data.BlockData[actor] = Match3::Blocks[groupId]->Data->ToRejoinData();
    data.ObstacleData[actor] = Match3::Obstacles[groupId]->Data->ToRejoinData();
    // The points have to be read before `StartEarningsAfresh` runs. That call changes the live
    // match, so creating a snapshot is more than a read.
    data.PointData[actor] = Match3::Points[groupId]->ToRejoinData();
    // The returning side starts its count of earnings with these points.
    Match3::Points[groupId]->StartEarningsAfresh();
    data.EnemyData[actor] = Match3::Enemies[groupId]->ToRejoinData();
    data.LineAnchors[actor] = skills->GetLineAnchorRejoinData();
    data.LineTracers[actor] = skills->GetLineTracerRejoinData();
    // Skills are nested one level deeper than the other boards' data: by actor, then by skill
    // type.
    Texts& skillTexts = data.SkillData[actor];
    skills->ForEach(
        [&](auto& skill) { skillTexts[ToInt(skill.SkillType)] = skill.GetRejoinData(); });
  }
  // These counters belong to the match rather than to a board, so they are stored once, outside
  // the loop.
  data.RandomBossTick = SyncRandom::RandomBossTick;
  data.RandomBlockDataTick = SyncRandom::RandomBlockDataTick;
  data.BlockIdTick = Match3Pool::Block()->BlockIdTick();
  return data.Encode();
}

Bytes Match3RejoinData::Encode() const {
  return Bzip2::Compress(WireCodec::Encode(*this), CompressionBlockSize);
}

std::shared_ptr<Match3RejoinData> Match3RejoinData::Decode(ByteView bytes) {
  // The limit goes to the decompressor itself, since a few bytes of bzip2 can unfold into a great
  // many.
  const std::optional<Bytes> frame = Bzip2::Decompress(bytes, MaxSize);
  if (!frame) return nullptr;
  std::optional<Match3RejoinData> data = WireCodec::Decode<Match3RejoinData>(*frame);
  // A frame can decode field by field and still not be a whole snapshot, so both have to hold.
  if (!data || !data->IsWhole()) return nullptr;
  return std::make_shared<Match3RejoinData>(std::move(*data));
}

bool Match3RejoinData::IsFor(int actorNumber, int otherActorNumber) const {
  // Asks the block boards alone; the other maps are not looked at.
  return BlockData.contains(actorNumber) && BlockData.contains(otherActorNumber);
}

std::string Match3RejoinData::GetData(const Texts& texts, int key) {
  const auto found = texts.find(key);
  // Returned as a copy, so the text does not depend on the snapshot's lifetime.
  if (found != texts.end()) return found->second;
  Log::Error("[Match3RejoinData] GetData - does not ContainsKey - {0})", key);
  return {};
}

}  // namespace Lumaris
