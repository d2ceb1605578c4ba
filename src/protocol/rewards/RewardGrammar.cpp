#include "protocol/rewards/RewardGrammar.h"

#include "base/Files.h"
#include "base/Log.h"
#include "base/Text.h"

namespace Velmora {
namespace {

using Ebnf::Match;
using ERewardType = RewardInfo::ERewardType;
using ESimpleRewardType = RewardInfo::ESimpleRewardType;

constexpr std::string_view ShippedGrammar = "assets/Resources/Data/RewardGrammar.txt";

std::vector<RewardInfo> VisitRewards(const Match& match);
CountInfoPtr VisitCount(const Match& match);

/// Fills the slots with the match's counts in order; the last slot takes all later ones.
void VisitCounts(const Match& match, std::initializer_list<CountInfoPtr*> slots) {
  auto slot = slots.begin();
  for (const Match& child : match.Children) {
    if (child.Name != "count") continue;
    **slot = VisitCount(child);
    if (slot + 1 != slots.end()) ++slot;
  }
}

CountInfoPtr VisitRandCount(const Match& match) {
  CountInfoPtr min, max;
  VisitCounts(match, {&min, &max});
  return CountInfo::Rand(min, max);
}

CountInfoPtr VisitSampleNumCount(const Match& match) {
  std::vector<CountInfoPtr> samples;
  for (const Match& child : match.Children) {
    if (child.Name != "count") continue;
    if (CountInfoPtr sample = VisitCount(child)) samples.push_back(std::move(sample));
  }
  return CountInfo::Sample(std::move(samples));
}

CountInfoPtr VisitCount(const Match& match) {
  if (match.Children.empty()) return nullptr;
  const Match& form = match.Children.front();
  if (form.Name == "integer") return CountInfo::Int(ToInt(form.Text));
  if (form.Children.empty()) return nullptr;
  if (form.Name == "rand") return VisitRandCount(form);
  if (form.Name == "sample_num") return VisitSampleNumCount(form);
  return nullptr;
}

void VisitItem(const Match& match, RewardInfo& reward) {
  for (const Match& child : match.Children) {
    if (child.Name == "simple_item") {
      reward.SimpleRewardType = ESimpleRewardType::SimpleItem;
      reward.SimpleItemName = child.Text;
    } else if (child.Name == "block") {
      reward.SimpleRewardType = ESimpleRewardType::Block;
      VisitCounts(child, {&reward.BlockId});
    } else if (child.Name == "box" || child.Name == "class_box") {
      reward.SimpleRewardType =
          child.Name == "box" ? ESimpleRewardType::Box : ESimpleRewardType::ClassBox;
      VisitCounts(child, {&reward.BoxIdInfo});
    }
  }
}

void VisitSimpleReward(const Match& match, RewardInfo& reward) {
  if (const Match* item = match.Last("item")) VisitItem(*item, reward);
  VisitCounts(match, {&reward.SimpleRewardCountInfo});
}

void VisitSample(const Match& match, RewardInfo& reward) {
  if (const Match* targets = match.Last("rewards")) reward.SamplingTargets = VisitRewards(*targets);
  VisitCounts(match, {&reward.SamplingCountInfo});
}

void VisitSampleRare(const Match& match, RewardInfo& reward) {
  if (const Match* rareness = match.Last("rareness")) reward.Rareness = rareness->Text;
  CountInfoPtr* towers = &reward.SamplingRarenessCountInfo;
  CountInfoPtr* cards = &reward.SamplingRarenessSubCountInfo;
  if (reward.RewardType == ERewardType::SampleRare) return VisitCounts(match, {towers, cards});
  VisitCounts(match, {towers, cards, &reward.SamplingRarenessDistCountInfo});
}

void VisitLucky(const Match& match, RewardInfo& reward) {
  if (const Match* targets = match.Last("rewards")) reward.LuckyTargets = VisitRewards(*targets);
  for (const Match& child : match.Children) {
    if (child.Name == "ratio_column" && IsNullOrEmpty(reward.LuckyReferenceColumnName)) {
      reward.LuckyReferenceColumnName = child.Text;
    }
  }
}

constexpr struct {
  std::string_view rule;
  ERewardType type;
  void (*visit)(const Match&, RewardInfo&);
} Statements[] = {
    {"simple_reward", ERewardType::Simple, VisitSimpleReward},
    {"sample", ERewardType::Sample, VisitSample},
    {"sample_rare", ERewardType::SampleRare, VisitSampleRare},
    {"sample_rare_dist", ERewardType::SampleRareDist, VisitSampleRare},
    {"lucky", ERewardType::Lucky, VisitLucky},
};

RewardInfo VisitStatement(const Match& match) {
  RewardInfo reward;
  for (const auto& statement : Statements) {
    if (statement.rule != match.Name) continue;
    reward.RewardType = statement.type;
    statement.visit(match, reward);
    return reward;
  }
  Log::Info("Not defined reward statement");
  return reward;
}

std::vector<RewardInfo> VisitRewards(const Match& match) {
  std::vector<RewardInfo> rewards;
  for (const Match& child : match.Children) {
    if (child.Name != "reward") continue;
    if (child.Children.empty()) {
      Log::Info("reward doesn't have child info");
      continue;
    }
    rewards.push_back(VisitStatement(child.Children.front()));
  }
  return rewards;
}

}  // namespace

const RewardGrammar& RewardGrammar::Shipped() {
  static const RewardGrammar grammar = [] {
    const auto path = Files::ExecutableFolder() / ShippedGrammar;
    const auto text = Files::Read(path);
    if (!text) throw Ebnf::Error(path.string() + ": cannot be read");
    return RewardGrammar(*text);
  }();
  return grammar;
}

std::optional<std::vector<RewardInfo>> RewardGrammar::Parse(std::string_view text) const {
  const std::optional<Match> match = _grammar.MatchAll(text);
  if (!match) return std::nullopt;
  return VisitRewards(*match);
}

}  // namespace Velmora
