/*
 * Turns the text of a reward expression into RewardInfo values. Parse matches the whole text first
 * and then walks the tree of named matches from the root, each visitor reading its own match and
 * writing into the RewardInfo handed to it. Sample and lucky statements hold reward lists of their
 * own, so the walk recurses through RewardsStmt. Strings are copied out of the matches, whose
 * views point into the parsed text, so the result stands on its own.
 */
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

// One visitor for each rule of the grammar that yields part of a reward.

struct RewardsStmt {
  static std::vector<RewardInfo> Visit(const Match& match);
};

// Declared ahead of its definition because rand and sample_num contain counts, so those visitors
// and this one call each other.
struct CountStmt {
  static CountInfoPtr Visit(const Match& match);
};

/// Fills the slots with the match's counts in order; the last slot takes all later ones.
void VisitCounts(const Match& match, std::initializer_list<CountInfoPtr*> slots) {
  auto slot = slots.begin();
  // Looks at direct children alone, so a count nested deeper, such as the one in a block's id, is
  // not mistaken for the statement's own amount.
  for (const Match& child : match.Children) {
    if (child.Name != "count") continue;
    **slot = CountStmt::Visit(child);
    // Staying on the last slot makes a later count overwrite an earlier one: 3, 20 and 4 over two
    // slots leave 3 and 4. Slots without a count keep their null.
    if (slot + 1 != slots.end()) ++slot;
  }
}

struct RandCountStmt {
  static CountInfoPtr Visit(const Match& match) {
    CountInfoPtr min, max;
    VisitCounts(match, {&min, &max});
    return CountInfo::Rand(min, max);
  }
};

struct SampleNumCountStmt {
  static CountInfoPtr Visit(const Match& match) {
    std::vector<CountInfoPtr> samples;
    for (const Match& child : match.Children) {
      if (child.Name != "count") continue;
      // A count that yields null is left out, so the samples never hold a null pointer.
      if (CountInfoPtr sample = CountStmt::Visit(child)) samples.push_back(std::move(sample));
    }
    return CountInfo::Sample(std::move(samples));
  }
};

CountInfoPtr CountStmt::Visit(const Match& match) {
  if (match.Children.empty()) return nullptr;
  const Match& form = match.Children.front();
  // Tested before the check for children, since an integer is read from its text and may have
  // none.
  if (form.Name == "integer") return CountInfo::Int(ToInt(form.Text));
  if (form.Children.empty()) return nullptr;
  if (form.Name == "rand") return RandCountStmt::Visit(form);
  if (form.Name == "sample_num") return SampleNumCountStmt::Visit(form);
  return nullptr;
}

struct BlockStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    VisitCounts(match, {&reward.BlockId});
  }
};

struct BoxStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    VisitCounts(match, {&reward.BoxIdInfo});
  }
};

struct ClassBoxStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    VisitCounts(match, {&reward.BoxIdInfo});
  }
};

struct ItemStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    for (const Match& child : match.Children) {
      if (child.Name == "simple_item") {
        reward.SimpleRewardType = ESimpleRewardType::SimpleItem;
        reward.SimpleItemName = child.Text;
      } else if (child.Name == "block") {
        reward.SimpleRewardType = ESimpleRewardType::Block;
        BlockStmt::Visit(child, reward);
      } else if (child.Name == "box") {
        reward.SimpleRewardType = ESimpleRewardType::Box;
        BoxStmt::Visit(child, reward);
      } else if (child.Name == "class_box") {
        reward.SimpleRewardType = ESimpleRewardType::ClassBox;
        ClassBoxStmt::Visit(child, reward);
      }
    }
  }
};

struct SimpleRewardStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    reward.RewardType = ERewardType::Simple;
    // In block:3=>10 the 3 sits inside the item and becomes BlockId, while the 10 belongs to the
    // statement and becomes SimpleRewardCountInfo.
    if (const Match* item = match.Last("item")) ItemStmt::Visit(*item, reward);
    VisitCounts(match, {&reward.SimpleRewardCountInfo});
  }
};

struct SampleStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    reward.RewardType = ERewardType::Sample;
    if (const Match* targets = match.Last("rewards"))
      reward.SamplingTargets = RewardsStmt::Visit(*targets);
    VisitCounts(match, {&reward.SamplingCountInfo});
  }
};

void VisitRareness(const Match& match, RewardInfo& reward) {
  if (const Match* rareness = match.Last("rareness")) reward.Rareness = rareness->Text;
}

struct SampleRareStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    reward.RewardType = ERewardType::SampleRare;
    VisitRareness(match, reward);
    VisitCounts(match, {&reward.SamplingRarenessCountInfo, &reward.SamplingRarenessSubCountInfo});
  }
};

struct SampleRareDistStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    reward.RewardType = ERewardType::SampleRareDist;
    VisitRareness(match, reward);
    // For rare:3=>20/4 the slots receive 3, 20 and 4, so their order here must follow the written
    // order.
    VisitCounts(match, {&reward.SamplingRarenessCountInfo, &reward.SamplingRarenessSubCountInfo,
                        &reward.SamplingRarenessDistCountInfo});
  }
};

struct LuckyStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    reward.RewardType = ERewardType::Lucky;
    if (const Match* targets = match.Last("rewards"))
      reward.LuckyTargets = RewardsStmt::Visit(*targets);
    for (const Match& child : match.Children) {
      if (child.Name == "ratio_column" && IsNullOrEmpty(reward.LuckyReferenceColumnName)) {
        reward.LuckyReferenceColumnName = child.Text;
      }
    }
  }
};

struct RewardStmt {
  static void Visit(const Match& match, RewardInfo& reward) {
    constexpr struct {
      std::string_view rule;
      void (*visit)(const Match&, RewardInfo&);
    } Statements[] = {
        {"simple_reward", SimpleRewardStmt::Visit},
        {"sample", SampleStmt::Visit},
        {"sample_rare", SampleRareStmt::Visit},
        {"sample_rare_dist", SampleRareDistStmt::Visit},
        {"lucky", LuckyStmt::Visit},
    };
    // Names are compared whole, so the order of the table does not matter, although sample is also
    // the start of sample_rare.
    for (const auto& statement : Statements) {
      if (statement.rule == match.Name) return statement.visit(match, reward);
    }
    // The reward keeps its defaults here, and its place in the list, as the caller appended it
    // before the visit.
    Log::Info("Not defined reward statement");
  }
};

std::vector<RewardInfo> RewardsStmt::Visit(const Match& match) {
  std::vector<RewardInfo> rewards;
  for (const Match& child : match.Children) {
    if (child.Name != "reward") continue;
    if (child.Children.empty()) {
      Log::Info("reward doesn't have child info");
      continue;
    }
    // The reference from emplace_back stays valid during the visit, because nested reward lists
    // are built in vectors of their own.
    RewardStmt::Visit(child.Children.front(), rewards.emplace_back());
  }
  return rewards;
}

}  // namespace

const RewardGrammar& RewardGrammar::Shipped() {
  // Read once, on the first call. If the initialiser throws, the static stays uninitialised and
  // the next call tries again.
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
  return RewardsStmt::Visit(*match);
}

}  // namespace Velmora
