/*
 * Searches parsed reward lists and turns their counts into numbers or text. RewardInfos finds
 * items, rareness samples and towers; for a lucky reward it reads the count from a column of the
 * reference row, which has to be set beforehand. The two extension namespaces below format counts
 * and map item names to currencies. A failed search gives null, -1 or nullopt, while an unknown
 * item name throws.
 */
#include "game/data/rewards/RewardInfos.h"

#include "base/Log.h"
#include "base/Text.h"
#include "game/data/statics/Statics.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Velmora {
namespace {

using ERewardType = RewardInfo::ERewardType;
using ESimpleRewardType = RewardInfo::ESimpleRewardType;
using ItemKey = RewardInfo::SimpleItemKey;

bool IsSampledFrom(const RewardInfo& reward, RewardInfo::RarenessKey key) {
  // Rareness is text here and is matched against the enumerator's name, so renaming an enumerator
  // changes what matches.
  return reward.IsSampledByRareness() && reward.Rareness == EnumName(key);
}

bool HasRareness(const std::vector<RewardInfo>& rewards, RewardInfo::RarenessKey key) {
  for (const RewardInfo& reward : rewards) {
    if (IsSampledFrom(reward, key)) return true;
    if (!reward.LuckyTargets.empty()) return HasRareness(reward.LuckyTargets, key);
  }
  return false;
}

bool IsTowerOf(const RewardInfo& reward, RewardInfo::RarenessKey key) {
  if (!reward.IsSimple(ESimpleRewardType::Block)) return false;
  const auto tower = Statics::Instance()->BlockSkill.Get(CountInfo::IntValueOf(reward.BlockId));
  // RarenessKey counts from 0 and the sheet's rareness from 1, hence the added one: key 2 matches
  // a tower of rareness 3. A block id without a row is no match.
  return tower && tower->Rareness == ToInt(key) + 1;
}

}  // namespace

// For rewards told apart by an id, such as a block or a box; no item key is set here.
SimpleRewardInfo::SimpleRewardInfo(ESimpleRewardType type, CountInfoPtr count, CountInfoPtr subId)
    : Type(type), CountInfo(std::move(count)), SubIdCountInfo(std::move(subId)) {}

SimpleRewardInfo::SimpleRewardInfo(ESimpleRewardType type, std::string_view itemName,
                                   CountInfoPtr count)
    : Type(type), CountInfo(std::move(count)) {
  const auto key = EnumFromName<ItemKey>(itemName);
  // The name has to equal an enumerator exactly. Throwing keeps a misspelt item from passing as
  // some other one.
  if (!key) throw std::invalid_argument(Format("'{0}' is not a reward item", itemName));
  SimpleItemKey = *key;
}

CountInfoPtr RewardInfos::GetSimpleItemCount(ItemKey key) const {
  for (const RewardInfo& reward : *this) {
    if (reward.IsSimple(ESimpleRewardType::SimpleItem) && reward.SimpleItemName == EnumName(key)) {
      return reward.SimpleRewardCountInfo;
    }
  }
  // Null means that the list has no such item; if it has several, the first one's count is
  // returned.
  return nullptr;
}

bool RewardInfos::HasRarenessItem(RewardInfo::RarenessKey key) const {
  return HasRareness(*this, key);
}

// Returns the position of the first match with its count, or -1 and null. Each entry is tried as a
// rareness sample, then as a fixed tower, then as a lucky reward.
std::pair<int, CountInfoPtr> RewardInfos::GetRarenessItemExpCount(
    RewardInfo::RarenessKey key) const {
  for (int i = 0; i < std::ssize(*this); ++i) {
    const RewardInfo& reward = (*this)[i];
    if (IsSampledFrom(reward, key)) return {i, reward.SamplingRarenessSubCountInfo};
    if (IsTowerOf(reward, key)) return {i, reward.SimpleRewardCountInfo};
    if (!HasRareness(reward.LuckyTargets, key)) continue;
    // A lucky count that cannot be read does not end the search: the loop goes on to the next
    // reward.
    if (const auto count = ReadLuckyCount(reward.LuckyReferenceColumnName)) return {i, count};
  }
  return {-1, nullptr};
}

CountInfoPtr RewardInfos::ReadLuckyCount(const std::string& column) const {
  if (!_refStatic) {
    Log::Error(
        "[lucky field error] ReferenceStatic has not been initialized - "
        "RewardInfo::SetReferenceStatic()");
    return nullptr;
  }
  // The reward holds only a column name; the count itself stands in that column of the reference
  // row.
  if (const auto text = _refStatic->Cell(column)) return ParseLuckyCountInfo(*text);
  Log::Error("[lucky field error] ReferenceStatic does NOT contain column '{}'", column);
  return nullptr;
}

CountInfoPtr RewardInfos::ParseLuckyCountInfo(std::string_view text) {
  const auto parts = Split(text, '-');
  // "3-5" becomes a lucky range from 3 to 5, and "4" a plain count of 4.
  if (parts.size() == 2) return CountInfo::Lucky(ToInt(parts[0]), ToInt(parts[1]));
  return CountInfo::Int(ToInt(parts[0]));
}

// Converts only a list of exactly one simple reward; otherwise it logs a warning and returns
// nullopt. An unknown item name still throws, from the constructor.
std::optional<SimpleRewardInfo> RewardInfos::ToSimpleReward() const {
  if (size() != 1) {
    Log::Warning("Reward count is supposed to be 1");
    return std::nullopt;
  }
  const RewardInfo& reward = front();
  if (reward.RewardType != ERewardType::Simple) {
    Log::Warning("Reward is NOT simple reward - reward type : {0}", reward.RewardType);
    return std::nullopt;
  }
  const ESimpleRewardType type = reward.SimpleRewardType;
  if (type == ESimpleRewardType::SimpleItem) {
    return SimpleRewardInfo(type, reward.SimpleItemName, reward.SimpleRewardCountInfo);
  }
  // A block carries its BlockId as the sub id; every other type that gets here carries BoxIdInfo.
  return SimpleRewardInfo(type, reward.SimpleRewardCountInfo,
                          type == ESimpleRewardType::Block ? reward.BlockId : reward.BoxIdInfo);
}

namespace CountInfoExtension {
namespace {

std::string BareText(const CountInfo& count, std::string_view prePostFix,
                     std::string_view randDelimiter, std::string_view sampleDelimiter) {
  const auto boundText = [](const CountInfoPtr& bound) {
    // A missing bound prints as nothing, unlike a missing count, which prints as "0". With "~" as
    // delimiter, bounds 2 and 5 give "2 ~ 5".
    return bound ? ToStringValue(bound) : "";
  };
  switch (count.Type) {
    case CountInfo::CountType::Int: return std::to_string(count.IntValue);
    case CountInfo::CountType::Rand:
      return Format("{0} {1} {2}", boundText(count.RandomMin), randDelimiter,
                    boundText(count.RandomMax));
    case CountInfo::CountType::Lucky:
      return Format("{0} {1} {2}", count.LuckyMin, randDelimiter, count.LuckyMax);
    case CountInfo::CountType::Sample: break;
  }
  std::string text;
  for (const CountInfoPtr& sample : count.Samples)
    text.append(ToStringValue(sample, prePostFix)).append(sampleDelimiter);
  return text;
}

}  // namespace

std::string ToStringValue(const CountInfoPtr& count, std::string_view prePostFix,
                          std::string_view randDelimiter, std::string_view sampleDelimiter) {
  const std::string text =
      count ? BareText(*count, prePostFix, randDelimiter, sampleDelimiter) : "0";
  // prePostFix is a locale key, not the words to add: its translation is the format string into
  // which the count is put.
  return IsNullOrEmpty(prePostFix) ? text : Format(LocaleUtil::ToLocale(prePostFix), text);
}

int ToIntValue(const CountInfoPtr& count) {
  // A count of another type is logged but still passed on to IntValueOf. Null is not logged.
  if (count && count->Type != CountInfo::CountType::Int) Log::Error("Count should be int-type");
  return CountInfo::IntValueOf(count);
}

}  // namespace CountInfoExtension

namespace RewardInfoExtension {

CurrencyRewardType ToCurrencyRewardType(ItemKey key) {
  switch (key) {
    case ItemKey::gold: return CurrencyRewardType::Gold;
    case ItemKey::trophy: return CurrencyRewardType::Trophy;
    case ItemKey::coop_ticket: return CurrencyRewardType::CoopTicket;
    case ItemKey::coop_key: return CurrencyRewardType::CoopKey;
    // The dia keys share one currency, so IsDia decides for them; an item that is no currency
    // gives NotDefined.
    default: return IsDia(key) ? CurrencyRewardType::Dia : CurrencyRewardType::NotDefined;
  }
}

ItemKey TranslateSimpleItemKey(std::string_view name) {
  const auto key = EnumFromName<ItemKey>(name);
  // coop_ticket is refused just like an unknown name, although it is a valid item key, so callers
  // must be ready for the exception.
  if (!key || key == ItemKey::coop_ticket)
    throw std::out_of_range(Format("TranslateSimpleItemKey - {0}", name));
  return *key;
}

bool IsDia(ItemKey key) {
  return key == ItemKey::dia || key == ItemKey::dia_google || key == ItemKey::dia_ios;
}

}  // namespace RewardInfoExtension
}  // namespace Velmora
