/*
 * Gives both clients the same random results without sending each one. `Init` seeds the boss
 * stream and every owner's column streams from one shared seed, and `Draw` counts each number
 * taken from an owner's streams. Those counts describe a stream's position completely, so `Reinit`
 * and `UpdateTicks` catch up by discarding numbers until the counts agree. Streams are keyed by
 * actor number because group ids are relative: each client calls its own board 0.
 */
#include "game/match/SyncRandom.h"

#include <algorithm>
#include <ranges>
#include <stdexcept>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Ranges.h"
#include "engine/Time.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"
#include "game/match/stage/StageDataManager.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/server/Server.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr EBlockSkillType RandomGaugeSkills[] = {EBlockSkillType::Solar, EBlockSkillType::Switch};

int OwnerOf(int groupId) { return RelayHelper::GetActorNoByGroupId(groupId); }

bool DeckHolds(int groupId, EBlockSkillType skill) {
  const PlayerInfo& card = Server::Instance()->Relay->GetPlayerInfoByGroup(groupId);
  return Holds(std::views::values(card.SkillTypes), skill);
}

// A target behind the current count also passes: from 50 to 20 the gap is -30, and `Advance` then
// does nothing. The limit bounds the loop that a received count can cause.
bool IsReachable(int from, int to) { return to >= 0 && to - from <= SyncRandom::MaxTickGap; }

// One `Step` stands for one draw whatever its range was, provided the range was not empty, so the
// discarded draws need not be known.
void Advance(SubtractiveRandom& stream, int& tick, int target) {
  for (; tick < target; ++tick) stream.Step();
}

}  // namespace

void SyncRandom::Init() {
  const int seed = GetRandomSeed();
  randomBoss = SubtractiveRandom(seed);
  RandomBossTick = 0;
  RandomBlockData.clear();
  RandomBlockDataTick.clear();
  RandomBlockDataArrayIndex.clear();

  // Both clients deal the seeds in the order of the actor numbers.
  const bool hasTwoBoards = Match3Config::PlayerCount == Match3Config::MultiGamePlayerCount;
  // If this client is actor 2 and the peer actor 1, group 1 goes first here and group 0 goes first
  // there. Both start with actor 1.
  const int firstGroupId = hasTwoBoards && OwnerOf(1) < OwnerOf(0) ? 1 : 0;
  const int seedBase = AddOwner(firstGroupId, seed);
  // The second owner's seeds continue after the first's last one, so the order above decides who
  // gets which.
  if (hasTwoBoards) AddOwner(1 - firstGroupId, seedBase);
}

// Lays out an owner's streams and returns the last seed used. With 6 columns and both gauge skills
// in the deck, blocks take streams 0 to 5, Solar 6 to 11 and Switch 12 to 17. From a base of 100
// they get seeds 101 to 118, and the next owner starts at 119. The decks must therefore read the
// same on both clients.
int SyncRandom::AddOwner(int groupId, int seedBase) {
  const int owner = OwnerOf(groupId);
  int streamCount = StageData::ColCount;
  for (const EBlockSkillType skill : RandomGaugeSkills) {
    if (!DeckHolds(groupId, skill)) continue;
    RandomBlockDataArrayIndex[owner][skill] = streamCount;
    streamCount += StageData::ColCount;
  }
  RandomBlockDataTick[owner].assign(streamCount, 0);
  std::vector<SubtractiveRandom>& streams = RandomBlockData[owner] = {};
  for (int stream = 0; stream < streamCount; ++stream) {
    // Incremented before use, as the base itself already seeds the boss stream or the previous
    // owner's last one.
    seedBase = WrappingAdd(seedBase, 1);
    streams.emplace_back(seedBase);
  }
  return seedBase;
}

void SyncRandom::Reinit() {
  Init();
  const Match3RejoinData* snapshot = Match3::RejoinData.get();
  const auto fits = [&](const auto& ownerAndTicks) {
    const auto saved = snapshot->RandomBlockDataTick.find(ownerAndTicks.first);
    return saved != snapshot->RandomBlockDataTick.end() && CanReach(saved->first, saved->second);
  };
  // Everything is checked before anything moves, so a bad snapshot leaves all streams freshly
  // seeded rather than partly advanced. The null test must come first, because `fits` dereferences
  // the snapshot.
  if (!snapshot || !IsReachable(0, snapshot->RandomBossTick) ||
      !std::ranges::all_of(RandomBlockDataTick, fits)) {
    Log::Error("[SyncRandom] The rejoin snapshot does not fit the streams");
    return;
  }
  Advance(randomBoss, RandomBossTick, snapshot->RandomBossTick);
  for (const int owner : std::views::keys(RandomBlockData)) {
    CatchUp(owner, snapshot->RandomBlockDataTick.at(owner));
  }
}

int SyncRandom::GetRandomSeed() {
  if (!GameConfig::LocalTest) {
    const char* key = RelayHelper::CustomProperty::RandomSeed;
    // Any number is a seed.
    const int seed = RelayHelper::GetRoomPropertyOr(key, 0);
    // Zero is also the default for an absent property, so it counts as no seed and the running
    // time is used.
    if (seed != 0) return seed;
    Log::Error("[SyncRandom] room property doesn't have random seed value");
  }
  return TruncateToInt(Time::RealSinceStart());
}

// The count and the stream must move together, or a later catch-up would stop at the wrong number.
// `at` throws for an unknown owner or stream instead of adding one.
int SyncRandom::Draw(int owner, int stream, int count) {
  ++RandomBlockDataTick.at(owner).at(stream);
  return RandomBlockData.at(owner).at(stream).Next(0, count);
}

EBlockType SyncRandom::GetSpawnBlock(int groupId, int index) {
  const std::vector<EBlockType>& types = StageDataManager::Current().SpawnableTypes;
  // With a stream per column, the two clients may refill columns in different orders and still get
  // the same blocks.
  return types.at(Draw(OwnerOf(groupId), IndexUtil::ColumnOf(index), std::ssize(types)));
}

uint8_t SyncRandom::GetGaugeData(int groupId, EBlockSkillType type, int index) {
  if (!Holds(RandomGaugeSkills, type)) {
    throw std::invalid_argument("Only Solar and Switch draw their gauges");
  }
  const int owner = OwnerOf(groupId);
  const auto& firstStreams = RandomBlockDataArrayIndex[owner];
  // A support tower's skill is in no deck. Having no peer, it can share the block streams.
  const int firstStream = firstStreams.contains(type) ? firstStreams.at(type) : 0;
  const int count = EBlockSkillTypeExtension::GetMaxGaugeCount(type);
  const int drawn = Draw(owner, firstStream + IndexUtil::ColumnOf(index), count);
  // Solar's gauge is a single set bit, counted from the top: with a count of 4, a draw of 1 gives
  // 1 << 2 = 4. Switch uses the drawn number itself.
  return type == EBlockSkillType::Solar ? 1 << (count - 1 - drawn) : drawn;
}

// The draw picks a position, so both clients must pass the same bosses in the same order. An empty
// list takes no draw and leaves the count alone.
EEnemyType SyncRandom::GetRandomBoss(std::vector<EEnemyType>& enemies) {
  if (enemies.empty()) {
    Log::Error("[SyncRandom] There is no boss to draw");
    return EEnemyType::NotDefined;
  }
  ++RandomBossTick;
  const auto drawn = enemies.begin() + randomBoss.Next(0, std::ssize(enemies));
  // Copied first, as `erase` invalidates the iterator.
  const EEnemyType boss = *drawn;
  enemies.erase(drawn);
  return boss;
}

// `equal` also fails when the lengths differ, so counts laid out for another deck or board width
// are refused.
bool SyncRandom::CanReach(int owner, std::span<const int> ticks) {
  const auto own = RandomBlockDataTick.find(owner);
  return own != RandomBlockDataTick.end() && std::ranges::equal(own->second, ticks, IsReachable);
}

// Indexes without checks, so callers must have passed the same counts through `CanReach`.
void SyncRandom::CatchUp(int owner, std::span<const int> ticks) {
  for (size_t stream = 0; stream < ticks.size(); ++stream) {
    Advance(RandomBlockData[owner][stream], RandomBlockDataTick[owner][stream], ticks[stream]);
  }
}

bool SyncRandom::AreValidRemoteTicks(std::span<const int> ticks) {
  return CanReach(OwnerOf(Match3Config::RemoteUserGroupId), ticks);
}

void SyncRandom::UpdateTicks(std::span<const int> ticks) {
  if (!AreValidRemoteTicks(ticks)) {
    Log::Error("[SyncRandom] The peer's draw counts do not fit its streams");
    return;
  }
  // Repeated or older counts change nothing, since streams only move forward.
  CatchUp(OwnerOf(Match3Config::RemoteUserGroupId), ticks);
}

// Refers to the live counts, which change with later draws; copy them to keep a snapshot.
const std::vector<int>& SyncRandom::LocalRandomBlockDataTick() {
  return RandomBlockDataTick[OwnerOf(Match3Config::LocalUserGroupId)];
}

}  // namespace Lumaris
