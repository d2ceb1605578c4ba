/*
 * Turns reward and price texts into reward lists, and those into rewards with plain integer
 * amounts. All parses share one grammar, so Initialize has to run before the first of them.
 * ParseRewardBnfStyle does the actual reading, and both the price and the flattened form are built
 * on its result and inherit its failures.
 */
#include "game/data/rewards/RewardParser.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Assets.h"
#include "protocol/rewards/RewardGrammar.h"

namespace Velmora::RewardParser {
namespace {

using ESimpleRewardType = RewardInfo::ESimpleRewardType;

constexpr std::string_view GrammarKey = "Resources/Data/RewardGrammar.txt";

std::optional<RewardGrammar> grammar;

bool IsRareness(RewardType type) {
  // Relies on normal to legend being adjacent in the enum: an enumerator placed among them counts
  // as a rareness.
  return type >= RewardType::normal && type <= RewardType::legend;
}

Reward FlattenSimple(const RewardInfo& info) {
  const int count = CountInfo::IntValueOf(info.SimpleRewardCountInfo);
  const int boxId = CountInfo::IntValueOf(info.BoxIdInfo);
  switch (info.SimpleRewardType) {
    case ESimpleRewardType::Block:
      return {RewardType::block, count, CountInfo::IntValueOf(info.BlockId)};
    case ESimpleRewardType::Box: return {RewardType::box, count, boxId};
    case ESimpleRewardType::ClassBox: return {RewardType::class_box, count, boxId};
    case ESimpleRewardType::SimpleItem: break;
  }
  // A tower needs its id, so a bare "block" is no item.
  const auto type = EnumFromName<RewardType>(info.SimpleItemName);
  // A name that RewardType lacks becomes not_defined and keeps its count, so the reward stays in
  // the list.
  return {type && type != RewardType::block ? *type : RewardType::not_defined, count, 0};
}

std::optional<Reward> Flatten(const RewardInfo& info) {
  if (info.RewardType == RewardInfo::ERewardType::Simple) return FlattenSimple(info);
  const auto type = EnumFromName<RewardType>(info.Rareness);
  if (!type || !IsRareness(*type)) return std::nullopt;
  return Reward(*type, CountInfo::IntValueOf(info.SamplingRarenessCountInfo),
                CountInfo::IntValueOf(info.SamplingRarenessSubCountInfo));
}

}  // namespace

Reward::Reward(RewardType type, int count, int subId) : Type(type), Count(count) {
  // The same argument lands in a different field by kind: (box, 2, 7) sets SubId to 7, while
  // (rare, 2, 7) sets TotalCount to 7. For not_defined both stay 0.
  if (type >= RewardType::gold && type <= RewardType::class_box) SubId = subId;
  if (IsRareness(type)) TotalCount = subId;
}

void Initialize() {
  if (const auto text = Assets::Read(GrammarKey)) grammar = RewardGrammar(*text);
}

std::optional<RewardInfos> ParseRewardBnfStyle(std::string_view text) {
  if (!grammar) {
    Log::Error("Not initialized");
    return std::nullopt;
  }
  if (auto rewards = grammar->Parse(text)) return RewardInfos(std::move(*rewards));
  Log::Error("Incorrect grammar - {}", text);
  return std::nullopt;
}

std::pair<std::string, int> ParsePriceBnfStyle(std::string_view text) {
  const auto prices = ParseRewardBnfStyle(text);
  if (!prices || prices->empty()) {
    Log::Error("Statics::ClassBox - BnfParse Error '{}' priceInfo.Count == 0", text);
    return {"", 0};
  }
  if (prices->size() > 1)
    Log::Warning("Static::ClassBox - price has item over 2. Display first item for price");
  const RewardInfo& price = prices->front();
  if (!price.IsSimple(ESimpleRewardType::SimpleItem)) {
    throw std::out_of_range(Format("The price '{0}' is not a plain item", text));
  }
  return {price.SimpleItemName, CountInfo::IntValueOf(price.SimpleRewardCountInfo)};
}

std::optional<std::vector<Reward>> Parse(std::string_view text) {
  const auto infos = ParseRewardBnfStyle(text);
  if (!infos || infos->empty()) return std::nullopt;
  std::vector<Reward> rewards;
  for (const RewardInfo& info : *infos) {
    // If every reward is left out, the result is an empty vector, not nullopt, so callers have to
    // handle both.
    if (const auto reward = Flatten(info)) rewards.push_back(*reward);
  }
  return rewards;
}

}  // namespace Velmora::RewardParser
