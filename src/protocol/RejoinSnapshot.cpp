/*
 * Decides whether a snapshot offered to a returning player can be used. `IsOfferFor` unpacks and
 * decodes the event's payload, then `IsWhole` checks the counts, keys and ranges and passes each
 * board's text to `IsBoardText`, which reads it cell by cell as `BlockToken`s. Nothing is
 * repaired: one failed check refuses the whole offer.
 */
#include "protocol/RejoinSnapshot.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Bzip2.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/WireCodec.h"
#include "protocol/MatchRules.h"

namespace Velmora {
namespace {

bool IsTick(int tick) { return tick >= 0 && tick <= RejoinSnapshot::MaxTickGap; }

bool IsSkillNumber(int number) { return number >= 1 && number <= RejoinSnapshot::SkillTypeCount; }

template <typename... Map>
bool HaveSameKeys(const RejoinSnapshot::Texts& first, const Map&... others) {
  const auto sameKey = [](const auto& a, const auto& b) { return a.first == b.first; };
  // Compares the keys pairwise in iteration order; maps of different sizes are unequal.
  return (std::ranges::equal(first, others, sameKey) && ...);
}

}  // namespace

std::optional<RejoinSnapshot::BlockToken> RejoinSnapshot::BlockToken::Read(std::string_view token) {
  const std::vector<std::string> parts = Split(token, ':');
  const std::vector<std::string> numbers = Split(parts[0], '-');
  // An id and a kind are the least that makes a block; anything shorter reads as no block.
  if (numbers.size() < 2) return std::nullopt;
  BlockToken block{.Id = ToInt(numbers[0]), .Kind = ToInt(numbers[1])};
  // Level and galaxy power may be left out and then keep their defaults: "12-3-2" is id 12, kind
  // 3, level 2.
  if (numbers.size() > 2) block.Level = ToInt(numbers[2]);
  if (numbers.size() > 3) block.GalaxyPower = ToInt(numbers[3]);
  for (size_t part = 1; part < parts.size(); ++part) {
    const std::vector<std::string> items = Split(parts[part], '-');
    // Malformed entries are skipped, as are those with an unknown number, without giving up the
    // block.
    if (items.size() != 2) continue;
    switch (ToInt(items[0])) {
      case IceBoxEntry: block.IceBoxSeconds = ToFloat(items[1]); break;
      case GaugeEntry: block.Gauge = ToInt(items[1]); break;
      case HackedBoxEntry: block.HackedBoxSeconds = ToFloat(items[1]); break;
    }
  }
  return block;
}

bool RejoinSnapshot::BlockToken::CanExist() const {
  const bool isPlaceable = (Kind >= FirstColourKind && Kind <= LastColourKind) ||
                           Kind == GalaxyPowerKind || Kind == MeteorKind;
  // A missing box time counts as 0 and passes.
  return isPlaceable && Level <= MaxBlockLevel && GalaxyPower >= 1 &&
         GalaxyPower <= MaxGalaxyPower && IceBoxSeconds.value_or(0) <= MaxBoxSeconds &&
         HackedBoxSeconds.value_or(0) <= MaxBoxSeconds;
}

bool RejoinSnapshot::IsBoardText(std::string_view text, int cellCount) {
  const std::vector<std::string> tokens = Split(text, ',');
  // Each cell ends with a comma, so the split yields one empty token more: three cells, "a,b,c,",
  // give four.
  if (std::ssize(tokens) != cellCount + 1 || !tokens.back().empty()) return false;
  return std::ranges::all_of(tokens, [](const std::string& token) {
    const std::optional<BlockToken> block = BlockToken::Read(token);
    // A token that holds no block is accepted as a cell without one.
    return !block || block->CanExist();
  });
}

bool RejoinSnapshot::IsWhole() const {
  // The key check must come before the loop below, whose `at` calls would throw for an actor
  // missing from one of the maps.
  if (BlockData.size() != BoardCount || BlockIdTick.size() != BoardCount ||
      !IsTick(RandomBossTick) ||
      !HaveSameKeys(BlockData, ObstacleData, PointData, EnemyData, LineAnchors, LineTracers,
                    SkillData, RandomBlockDataTick)) {
    return false;
  }
  for (const auto& [actorNumber, blocks] : BlockData) {
    if (!IsBoardText(blocks)) return false;
    const std::vector<int>& ticks = RandomBlockDataTick.at(actorNumber);
    if (ticks.size() > MaxStreamsPerBoard || !std::ranges::all_of(ticks, IsTick)) return false;
    for (const auto& [skill, text] : SkillData.at(actorNumber)) {
      if (!IsSkillNumber(skill)) return false;
    }
  }
  return std::ranges::all_of(BlockIdTick, [](const std::vector<int>& counters) {
    // One id counter for each column of the board.
    return counters.size() == BoardColumns &&
           std::ranges::all_of(counters, [](int id) { return id >= 0 && id <= MaxBlockId; });
  });
}

bool RejoinSnapshot::IsOfferFor(const WireList& payload, int actorNumber, int otherActorNumber) {
  // Each step needs the one before: a payload of another length or type leaves a null pointer, and
  // neither the second item nor the kind is then read.
  const uint8_t* kind = payload.size() == 2 ? std::get_if<uint8_t>(&payload[0]) : nullptr;
  const Bytes* packed = kind ? std::get_if<Bytes>(&payload[1]) : nullptr;
  if (!packed || *kind != MatchRules::RejoinSnapshotEventKind) return false;
  const std::optional<Bytes> frame = Bzip2::Decompress(*packed, MaxSize);
  if (!frame) return false;
  const std::optional<RejoinSnapshot> data = WireCodec::Decode<RejoinSnapshot>(*frame);
  // The two actors must differ, or both lookups would find the same board.
  return data && data->IsWhole() && actorNumber != otherActorNumber &&
         data->BlockData.contains(actorNumber) && data->BlockData.contains(otherActorNumber);
}

}  // namespace Velmora
