// Which icon stands for which reward.
#include "base/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "platform/device/Device.h"

namespace Velmora {
namespace {

using ESimpleRewardType = RewardInfo::ESimpleRewardType;
using ItemKey = RewardInfo::SimpleItemKey;

// The enumerator's name is part of the asset key: gold asks for "reward_gold", and renaming an
// enumerator changes the sprite that is asked for.
Sprite ItemSprite(ItemKey key) { return SpriteManager::Instance()->Get("reward_" + EnumName(key)); }

Sprite BoxSprite(int boxType) {
  return SpriteManager::Instance()->Get(Format("reward_box_{0}", boxType));
}

Sprite TowerSprite(int towerType) {
  // A number that matches no tower type gives a null sprite instead of an invalid enum value.
  const auto type = EnumFromInt<Lumaris::EBlockSkillType>(towerType);
  return type ? SpriteManager::Instance()->GetUiDeckImage(*type) : nullptr;
}

/// A class box is named by its type, and a reward box by its row.
Sprite BoxSprite(ESimpleRewardType kind, int id) {
  int boxType = id;
  if (kind == ESimpleRewardType::Box) {
    const auto row = Statics::Instance()->GetRewardBoxById(id);
    // A box that the sheet no longer lists shows no icon, rather than failing the screen.
    boxType = row ? row->Type : 0;
  }
  // A reward box 40 whose row has Type 3 ends as "reward_box_3", and so does a class box 3. Zero
  // and negative types have no icon.
  return boxType > 0 ? BoxSprite(boxType) : nullptr;
}

}  // namespace

Sprite SimpleRewardInfo::GetSprite() const {
  if (Type == ESimpleRewardType::SimpleItem) return ItemSprite(SimpleItemKey);
  // An icon needs one definite id, so an absent id or one that is not a fixed number gives null.
  if (!SubIdCountInfo || SubIdCountInfo->Type != CountInfo::CountType::Int) return nullptr;
  const int id = SubIdCountInfo->IntValue;
  return Type == ESimpleRewardType::Block ? TowerSprite(id) : BoxSprite(Type, id);
}

Sprite RewardInfoExtension::ToRewardSprite(ItemKey key) {
  if (IsDia(key)) return ItemSprite(ItemKey::dia);
  if (key == ItemKey::gold || key == ItemKey::trophy) return ItemSprite(key);
  if (key == ItemKey::coop_ticket) return SpriteManager::Instance()->Get("reward_box_co_op_key");
  if (key == ItemKey::coop_key) return nullptr;
  throw std::out_of_range(Format("pKey is out of range: {0}", key));
}

Sprite RewardParserExtension::ToSprite(RewardParser::RewardType type, int subId) {
  using enum RewardParser::RewardType;
  switch (type) {
    case gold: return ItemSprite(ItemKey::gold);
    case dia: return ItemSprite(ItemKey::dia);
    case box:
    case class_box: return BoxSprite(subId);
    case block: return TowerSprite(subId);
    default: return nullptr;
  }
}

Sprite RewardParserExtension::ToSprite(const RewardInfos& rewards) {
  // The 64-bit result keeps the sum of the two dia amounts below from overflowing an int. A count
  // that is absent or not fixed reads as 0, so that item is passed over.
  const auto amount = [&](ItemKey key) -> int64_t {
    return CountInfoExtension::ToIntValue(rewards.GetSimpleItemCount(key));
  };
  const ItemKey platformDia = Device::IsApple() ? ItemKey::dia_ios : ItemKey::dia_google;
  // The order of these tests is the precedence: 1 gold beside 500 dia still shows gold.
  if (amount(ItemKey::gold) > 0) return ItemSprite(ItemKey::gold);
  if (amount(ItemKey::dia) + amount(platformDia) > 0) return ItemSprite(ItemKey::dia);
  if (amount(ItemKey::trophy) > 0) return ItemSprite(ItemKey::trophy);
  // A list with only coop_key borrows the ticket's icon, since ToRewardSprite gives null for the
  // key itself.
  if (amount(ItemKey::coop_ticket) > 0 || amount(ItemKey::coop_key) > 0) {
    return RewardInfoExtension::ToRewardSprite(ItemKey::coop_ticket);
  }
  for (const RewardInfo& reward : rewards) {
    if (reward.IsSimple(ESimpleRewardType::Box) || reward.IsSimple(ESimpleRewardType::ClassBox)) {
      return BoxSprite(reward.SimpleRewardType, CountInfo::IntValueOf(reward.BoxIdInfo));
    }
  }
  return nullptr;
}

}  // namespace Velmora
