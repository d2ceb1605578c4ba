// Reads the reward and price expressions of sheets and messages. See docs/content.md.
#pragma once

#include "game/data/rewards/RewardInfos.h"

namespace Velmora {

namespace RewardParser {

/// Spelt as in expressions.
enum class RewardType { gold, dia, box, block, class_box, normal, rare, hero, legend, not_defined };

/// A reward with fixed amounts.
struct Reward {
  /// `subId` is the box or tower of an item, and the card total of a rareness.
  Reward(RewardType type, int count, int subId);
  bool operator==(const Reward&) const = default;

  RewardType Type;
  int Count;
  int SubId = 0;
  int TotalCount = 0;
};

/// Loads the grammar. Until then every parse fails.
void Initialize();

/// Nothing, with an error, when the text is no reward expression.
std::optional<RewardInfos> ParseRewardBnfStyle(std::string_view text);
/// The item's name and the amount; ("", 0), with an error, for a text without rewards. Throws
/// std::out_of_range when the price is not a plain item.
std::pair<std::string, int> ParsePriceBnfStyle(std::string_view text);
/// Leaves out sampled lists and lucky rewards. Nothing for a text without rewards.
std::optional<std::vector<Reward>> Parse(std::string_view text);

}  // namespace RewardParser

namespace RewardParserExtension {

Sprite ToSprite(RewardParser::RewardType type, int subId);
/// One icon for a whole list: a currency if it has one, else its first box.
Sprite ToSprite(const RewardInfos& rewards);

}  // namespace RewardParserExtension
}  // namespace Velmora
