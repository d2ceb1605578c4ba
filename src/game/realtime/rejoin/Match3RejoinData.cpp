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

constexpr size_t BoardCount = Match3Config::MultiGamePlayerCount;
constexpr size_t ColumnCount = Match3Config::DefaultColCount;
constexpr int CellCount = Match3Config::DefaultRowCount * Match3Config::DefaultColCount;
/// For each column: the blocks' stream, and one for each of the two gauge skills.
constexpr size_t MaxStreamsPerBoard = 3 * ColumnCount;
constexpr int MaxBlockId = 1'000'000;

bool IsTick(int tick) { return tick >= 0 && tick <= SyncRandom::MaxTickGap; }

bool IsSkillNumber(int number) { return number >= 1 && number <= BlockSkillTypeCount; }

template <typename... Map>
bool HaveSameKeys(const Match3RejoinData::Texts& first, const Map&... others) {
  const auto sameKey = [](const auto& a, const auto& b) { return a.first == b.first; };
  return (std::ranges::equal(first, others, sameKey) && ...);
}

/// The texts that are not checked here are checked by those who read them.
bool IsWhole(const Match3RejoinData& data) {
  if (data.BlockData.size() != BoardCount || data.BlockIdTick.size() != BoardCount ||
      !IsTick(data.RandomBossTick) ||
      !HaveSameKeys(data.BlockData, data.ObstacleData, data.PointData, data.EnemyData,
                    data.LineAnchors, data.LineTracers, data.SkillData, data.RandomBlockDataTick)) {
    return false;
  }
  for (const auto& [actorNumber, blocks] : data.BlockData) {
    if (!BlockRejoinData::IsValid(blocks, CellCount)) return false;
    const std::vector<int>& ticks = data.RandomBlockDataTick.at(actorNumber);
    if (ticks.size() > MaxStreamsPerBoard || !std::ranges::all_of(ticks, IsTick)) return false;
    for (const auto& [skill, text] : data.SkillData.at(actorNumber)) {
      if (!IsSkillNumber(skill)) return false;
    }
  }
  return std::ranges::all_of(data.BlockIdTick, [](const std::vector<int>& counters) {
    return counters.size() == ColumnCount &&
           std::ranges::all_of(counters, [](int id) { return id >= 0 && id <= MaxBlockId; });
  });
}

}  // namespace

Bytes Match3RejoinData::CreateRejoinData() {
  Match3RejoinData data;
  for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
    const int actor = RelayHelper::GetActorNoByGroupId(groupId);
    const auto skills = Match3::Skills[groupId];
    data.BlockData[actor] = Match3::Blocks[groupId]->Data->ToRejoinData();
    data.ObstacleData[actor] = Match3::Obstacles[groupId]->Data->ToRejoinData();
    data.PointData[actor] = Match3::Points[groupId]->ToRejoinData();
    // The returning side starts its count of earnings with these points.
    Match3::Points[groupId]->StartEarningsAfresh();
    data.EnemyData[actor] = Match3::Enemies[groupId]->ToRejoinData();
    data.LineAnchors[actor] = skills->GetLineAnchorRejoinData();
    data.LineTracers[actor] = skills->GetLineTracerRejoinData();
    Texts& skillTexts = data.SkillData[actor];
    skills->ForEach(
        [&](auto& skill) { skillTexts[ToInt(skill.SkillType)] = skill.GetRejoinData(); });
  }
  data.RandomBossTick = SyncRandom::RandomBossTick;
  data.RandomBlockDataTick = SyncRandom::RandomBlockDataTick;
  data.BlockIdTick = Match3Pool::Block()->BlockIdTick();
  return data.Encode();
}

Bytes Match3RejoinData::Encode() const {
  return Bzip2::Compress(WireCodec::Encode(*this), CompressionBlockSize);
}

std::shared_ptr<Match3RejoinData> Match3RejoinData::Decode(ByteView bytes) {
  const std::optional<Bytes> frame = Bzip2::Decompress(bytes, MaxSize);
  if (!frame) return nullptr;
  std::optional<Match3RejoinData> data = WireCodec::Decode<Match3RejoinData>(*frame);
  if (!data || !IsWhole(*data)) return nullptr;
  return std::make_shared<Match3RejoinData>(std::move(*data));
}

bool Match3RejoinData::IsFor(int actorNumber, int otherActorNumber) const {
  return BlockData.contains(actorNumber) && BlockData.contains(otherActorNumber);
}

std::string Match3RejoinData::GetData(const Texts& texts, int key) {
  const auto found = texts.find(key);
  if (found != texts.end()) return found->second;
  Log::Error("[Match3RejoinData] GetData - does not ContainsKey - {0})", key);
  return {};
}

}  // namespace Lumaris
