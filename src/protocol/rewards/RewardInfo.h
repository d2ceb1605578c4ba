// What a reward expression becomes once parsed. docs/content.md describes the written form.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

struct CountInfo;
/// Null stands for a count that is absent.
using CountInfoPtr = std::shared_ptr<const CountInfo>;

/// An amount: fixed, a range, one of several, or the range that a lucky reward shows.
struct CountInfo {
  enum class CountType { Int = 0, Rand = 1, Sample = 2, Lucky = 3 };

  static CountInfoPtr Int(int value);
  static CountInfoPtr Rand(CountInfoPtr min, CountInfoPtr max);
  static CountInfoPtr Sample(std::vector<CountInfoPtr> samples);
  static CountInfoPtr Lucky(int min, int max);
  /// The `IntValue`, which is 0 for an absent count and for the other kinds.
  static int IntValueOf(const CountInfoPtr& count) { return count ? count->IntValue : 0; }

  bool HasItem() const;

  CountType Type = CountType::Int;
  int IntValue = 0;
  CountInfoPtr RandomMin, RandomMax;
  std::vector<CountInfoPtr> Samples;
  int LuckyMin = 0, LuckyMax = 0;
};

/// One statement of a reward expression. Only the fields of its kind are set.
struct RewardInfo {
  enum class ERewardType { Simple = 0, Sample = 1, SampleRare = 2, SampleRareDist = 3, Lucky = 4 };
  enum class ESimpleRewardType { SimpleItem = 0, Block = 1, Box = 2, ClassBox = 3 };
  // The members of these two are spelt as they are in expressions.
  enum class SimpleItemKey { gold, dia, dia_google, dia_ios, trophy, coop_ticket, coop_key };
  enum class RarenessKey { normal, rare, hero, legend };

  bool IsSimple(ESimpleRewardType type) const {
    return RewardType == ERewardType::Simple && SimpleRewardType == type;
  }
  bool IsSampledByRareness() const {
    return RewardType == ERewardType::SampleRare || RewardType == ERewardType::SampleRareDist;
  }

  ERewardType RewardType = ERewardType::Simple;

  // gold=>100, block:3=>10, box:2=>1, class_box:1=>1
  ESimpleRewardType SimpleRewardType = ESimpleRewardType::SimpleItem;
  std::string SimpleItemName;
  CountInfoPtr BlockId;
  CountInfoPtr BoxIdInfo;
  CountInfoPtr SimpleRewardCountInfo;

  // sample:2[gold=>100, dia=>5, coop_key=>10]
  CountInfoPtr SamplingCountInfo;
  std::vector<RewardInfo> SamplingTargets;

  // rare:3=>20 and rare:3=>20/4
  std::string Rareness;
  /// How many different towers.
  CountInfoPtr SamplingRarenessCountInfo;
  /// How many cards in all.
  CountInfoPtr SamplingRarenessSubCountInfo;
  /// The fewest cards that each of those towers gets.
  CountInfoPtr SamplingRarenessDistCountInfo;

  // lucky?legend_info[legend:1=>1]
  std::string LuckyReferenceColumnName;
  std::vector<RewardInfo> LuckyTargets;
};

}  // namespace Velmora
