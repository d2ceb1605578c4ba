/*
 * Reads and saves one mail item and turns it into what the mailbox shows. Parsing fills the
 * payloads, either under their numbered keys or from the item's own type and attributes. For
 * display, Sid leads to a row of the message sheet, and the type of that row, not the item's Type,
 * decides whether the texts come from the payload or from the locale tables. A reward expression
 * is parsed anew on each call and reduced to one icon and one text, trying currency, then a box,
 * then cards.
 */
#include "game/server/records/MessageItem.h"

#include "base/Log.h"
#include "base/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "platform/device/Device.h"

namespace Lumaris::Models {
namespace {

using Key = RewardInfo::SimpleItemKey;
using EItem = RewardInfo::ESimpleRewardType;
using IconAndText = std::pair<Sprite, std::string>;

// Must match the pointers listed in Payload: a larger count alone would leave null entries there,
// which Fields dereferences.
constexpr int PayloadCount = 8;

// Ties a currency to its icon and to the locale text that takes the count.
struct CurrencyLook {
  Key Item;
  const char* SpriteName;
  const char* TextKey;
};

/// In the order in which they are preferred.
constexpr CurrencyLook CurrencyLooks[] = {
    {Key::gold, "reward_gold", "REWARD_GOLD_COUNT"},
    {Key::dia, "reward_dia", "REWARD_DIA_COUNT"},
    {Key::trophy, "reward_trophy", "REWARD_TROPHY_COUNT"},
    {Key::coop_ticket, "reward_box_co_op_key", "REWARD_COOP_TICKET_COUNT"},
    {Key::coop_key, "reward_box_co_op_key", "REWARD_COOP_KEY_COUNT"},
};

// Gives the first currency of the table with a count of at least 1, so 100 gold with 5 dia shows
// only the gold. Nothing is returned when none has one, which lets RewardToString go on to boxes.
std::optional<IconAndText> DescribeCurrency(const RewardInfos& rewards) {
  const auto countOf = [&](Key key) {
    return CountInfoExtension::ToIntValue(rewards.GetSimpleItemCount(key));
  };
  // Dia may also come under a key for one store. Only this device's store is added: on Apple, 10
  // dia and 5 dia_ios show as 15, and dia_google is left out.
  const Key storeDia = Velmora::Device::IsApple() ? Key::dia_ios : Key::dia_google;
  for (const CurrencyLook& look : CurrencyLooks) {
    const int count =
        SaturatingAdd(countOf(look.Item), look.Item == Key::dia ? countOf(storeDia) : 0);
    if (count < 1) continue;
    return IconAndText(SpriteManager::Instance()->Get(look.SpriteName),
                       Format(LocaleUtil::ToLocale(look.TextKey), count));
  }
  return std::nullopt;
}

// The first reward that is a box decides, and later ones are not looked at. A ClassBox carries its
// type directly as the id, whereas a Box id has to be looked up in the static data. The result is
// -1 when there is no box or the id has no row.
int FirstBoxType(const RewardInfos& rewards) {
  for (const RewardInfo& reward : rewards) {
    const int id = CountInfo::IntValueOf(reward.BoxIdInfo);
    if (reward.SimpleRewardType == EItem::ClassBox) return id;
    if (reward.SimpleRewardType != EItem::Box) continue;
    const auto box = Statics::Instance()->GetRewardBoxById(id);
    return box ? box->Type : -1;
  }
  return -1;
}

std::optional<IconAndText> DescribeBox(const RewardInfos& rewards) {
  const int type = FirstBoxType(rewards);
  // Covers the -1 of FirstBoxType as well, so the caller falls through to cards. A type of 3 would
  // use the sprite reward_box_3.
  if (type < 1) return std::nullopt;
  return IconAndText(
      SpriteManager::Instance()->Get(fmt::format("reward_box_{}", type)),
      LocaleUtil::ToLocale("COMMON_BOX_NAME_" + Statics::Instance()->GetBoxNameByType(type)));
}

// The number of the enum value is part of the locale key: a value of 2 reads
// REWARD_TOWER_RARENESS_2_COUNT. Renumbering the enum would therefore pick other texts.
IconAndText CardsOf(EBlockSkillRareness rareness, int count) {
  const std::string key = Format("REWARD_TOWER_RARENESS_{0}_COUNT", static_cast<int>(rareness));
  return {EBlockSkillTypeExtension::ToRewardSprite(rareness),
          Format(LocaleUtil::ToLocale(key), count)};
}

// Sampled cards anywhere in the list win over a fixed Block, hence two passes. With neither, the
// icon and the text are both empty.
IconAndText DescribeCards(const RewardInfos& rewards) {
  for (const RewardInfo& reward : rewards) {
    const int count = CountInfo::IntValueOf(reward.SamplingRarenessCountInfo);
    if (count >= 1) return CardsOf(EBlockSkillTypeExtension::ToRareness(reward.Rareness), count);
  }
  for (const RewardInfo& reward : rewards) {
    if (reward.SimpleRewardType != EItem::Block) continue;
    const EBlockSkillRareness rareness =
        EBlockSkillTypeExtension::ToRareness(CountInfo::IntValueOf(reward.BlockId));
    if (rareness != EBlockSkillRareness::NotDefined) {
      return CardsOf(rareness, CountInfo::IntValueOf(rewards.front().SimpleRewardCountInfo));
    }
    Log::Error("sampling data has different rareness item in sampling group");
  }
  return {};
}

// Callers check for null before using the row, as an item's Sid may have none.
std::shared_ptr<StaticMessage> RowOf(const MessageItem& item) {
  return Statics::Instance()->GetMessageById(static_cast<int>(item.Sid));
}

}  // namespace

void MessageItemBase::Fields(FieldVisitor& field) {
  field("sid", Sid);
  field("uid", Uid);
  field("expires", Expires);
}

void MessageItem::Fields(FieldVisitor& field) {
  MessageItemBase::Fields(field);
  // Numbers run from 1 to 8, all within Payload's range, so the pointer is never null here.
  for (int type = 1; type <= PayloadCount; ++type) {
    field(fmt::format("message_item_type_{}", type), *Payload(type));
  }
}

// Runs after Fields. An item such as {"type": 3, "attributes": {...}} holds the same two keys as a
// payload, so the whole item is parsed as payload 3. A Type outside 1 to 8 fills none.
void MessageItem::ParseCustomData(const Json& data, EServerApi api) {
  Type = data.GetLong("type", Type);
  if (Record* payload = Payload(Type)) payload->ParseData(data, api);
}

void MessageItem::SaveCustomData(Json& object) const {
  // Fields has already written the numbered payloads into the object, so the one for Type can be
  // read back from it. A Type of 0 matches no key and adds nothing.
  const Json payload = object[fmt::format("message_item_type_{}", Type)];
  if (payload) object.Set("attributes", payload.Clone());
}

// Numbers start at 1 and the array at 0, so type 3 is payloads[2]. The pointer leads into this
// item and lasts no longer than it does.
Record* MessageItem::Payload(int64_t type) {
  Record* const payloads[PayloadCount] = {&MessageItemType1, &MessageItemType2, &MessageItemType3,
                                          &MessageItemType4, &MessageItemType5, &MessageItemType6,
                                          &MessageItemType7, &MessageItemType8};
  return type >= 1 && type <= PayloadCount ? payloads[type - 1] : nullptr;
}

const std::string* MessageItem::RewardOf(int displayType) const {
  switch (displayType) {
    case 1: return &MessageItemType1.Attributes.Reward;
    case 3: return &MessageItemType3.Attributes.Reward;
    default: return nullptr;
  }
}

const ITitleBodyByLocaleGettable* MessageItem::TextsOf(int displayType) const {
  switch (displayType) {
    case 6: return &MessageItemType6.Attributes;
    case 7: return &MessageItemType7.Attributes;
    case 8: return &MessageItemType8.Attributes;
    default: return nullptr;
  }
}

bool MessageItem::IsAvailable() const {
  // The expiry instant itself still counts as available. An item whose Expires was never set stays
  // at 0, the start of 1970, and so counts as expired.
  return TimeManager::Instance()->ServerTime() <= DateTime::FromUnixMilliseconds(Expires);
}

std::string MessageItem::GetTitle() const {
  const auto row = RowOf(*this);
  if (!row) return {};
  if (const auto* texts = TextsOf(row->Type)) return texts->GetTitle();
  return LocaleUtil::ToLocale(Format("MESSAGE_TITLE_ID_{0}", row->Id));
}

IconAndText MessageItem::GetSpriteAndBody() const {
  const auto row = RowOf(*this);
  if (!row) return {};
  // Types that bring their own texts show no icon and skip the reward placeholder.
  if (const auto* texts = TextsOf(row->Type)) return {nullptr, texts->GetBody()};

  const std::string body = LocaleUtil::ToLocale(Format("MESSAGE_DESC_ID_{0}", row->Id));
  const std::string* reward = RewardOf(row->Type);
  if (!reward) return {nullptr, body};
  // If the expression can't be parsed, both parts are empty and the placeholder is replaced by
  // nothing.
  const auto [icon, rewardText] = RewardToString(*reward);
  return {icon, Replace(body, "{reward}", rewardText)};
}

std::optional<SimpleRewardInfo> MessageItem::GetRewardInfo() const {
  const auto row = RowOf(*this);
  const std::string* reward = row ? RewardOf(row->Type) : nullptr;
  if (!reward) return std::nullopt;
  const std::optional<RewardInfos> rewards = RewardParser::ParseRewardBnfStyle(*reward);
  return rewards ? rewards->ToSimpleReward() : std::nullopt;
}

IconAndText MessageItem::RewardToString(const std::string& rewardText) {
  const std::optional<RewardInfos> rewards = RewardParser::ParseRewardBnfStyle(rewardText);
  if (!rewards) return {};
  if (const auto currency = DescribeCurrency(*rewards)) return *currency;
  if (const auto box = DescribeBox(*rewards)) return *box;
  return DescribeCards(*rewards);
}

}  // namespace Lumaris::Models
