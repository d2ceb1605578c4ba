// A parsed reward list, and what screens ask of it: amounts, their texts and their icons.
#pragma once

#include <optional>
#include <string_view>

#include "engine/render/Sprite.h"
#include "game/data/rewards/RewardTypes.h"
#include "protocol/rewards/RewardInfo.h"

namespace Velmora {

class StaticDataBase;

/// One item with its amount.
struct SimpleRewardInfo {
  SimpleRewardInfo(RewardInfo::ESimpleRewardType type, CountInfoPtr count, CountInfoPtr subId);
  /// Throws std::invalid_argument for a name that is no SimpleItemKey.
  SimpleRewardInfo(RewardInfo::ESimpleRewardType type, std::string_view itemName,
                   CountInfoPtr count);

  Sprite GetSprite() const;

  RewardInfo::ESimpleRewardType Type;
  RewardInfo::SimpleItemKey SimpleItemKey = RewardInfo::SimpleItemKey::gold;
  CountInfoPtr CountInfo;
  /// The tower type or the box id.
  CountInfoPtr SubIdCountInfo;
};

class RewardInfos : public std::vector<RewardInfo> {
 public:
  RewardInfos() = default;
  RewardInfos(std::vector<RewardInfo> rewards) : vector(std::move(rewards)) {}

  /// The row whose columns hold the amounts of lucky rewards.
  void SetReferenceStatic(std::shared_ptr<const StaticDataBase> row) {
    _refStatic = std::move(row);
  }

  /// Null when the list does not give that item.
  CountInfoPtr GetSimpleItemCount(RewardInfo::SimpleItemKey key) const;
  bool HasRarenessItem(RewardInfo::RarenessKey key) const;
  /// The index of the first reward that gives cards of that rareness, and how many; or (-1, null).
  std::pair<int, CountInfoPtr> GetRarenessItemExpCount(RewardInfo::RarenessKey key) const;
  /// "3-7" is a lucky range and "5" a fixed count.
  static CountInfoPtr ParseLuckyCountInfo(std::string_view text);
  /// Nothing, with a warning, unless the list is exactly one simple reward.
  std::optional<SimpleRewardInfo> ToSimpleReward() const;

 private:
  CountInfoPtr ReadLuckyCount(const std::string& column) const;

  std::shared_ptr<const StaticDataBase> _refStatic;
};

namespace CountInfoExtension {

/// "5", "1 ~ 5" or "1,2,3,". `prePostFix` is the locale key of a format to put the text in.
std::string ToStringValue(const CountInfoPtr& count, std::string_view prePostFix = {},
                          std::string_view randDelimiter = "~",
                          std::string_view sampleDelimiter = ",");
/// 0 for an absent count, and, with an error, for one that is not fixed.
int ToIntValue(const CountInfoPtr& count);

}  // namespace CountInfoExtension

namespace RewardInfoExtension {

CurrencyRewardType ToCurrencyRewardType(RewardInfo::SimpleItemKey key);
Sprite ToRewardSprite(RewardInfo::SimpleItemKey key);
/// For the items that prices are paid in; any other name throws std::out_of_range.
RewardInfo::SimpleItemKey TranslateSimpleItemKey(std::string_view name);
bool IsDia(RewardInfo::SimpleItemKey key);

}  // namespace RewardInfoExtension
}  // namespace Velmora
