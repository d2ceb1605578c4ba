/*
 * Fills one rareness row of the box popup, either from a list of equally likely towers or from
 * what the box's rewards hold for that rareness. Both ways end in ShowCount, which hides the row
 * when the amount is nothing and wires the info button only when the bubble has been filled.
 */
#include "game/popups/shop/RoyalRewardInfo.h"

#include "base/Enum.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/popups/shop/RoyalGoodsTowerInfo.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {

void RoyalRewardInfo::BindFields(Fields& fields) {
  BIND(imgClassBg, imgInfo, txtRareness, txtCount, btnTowerInfo, towerInfo, cardSprites);
}

void RoyalRewardInfo::SetUp(EBlockSkillRareness rareness, const RewardInfos& rewards,
                            const std::vector<RewardInfo>& samples, int index, int totalCount) {
  imgClassBg->SetSprite(cardSprites.at(ToInt(rareness) - 1));
  txtRareness->SetText(EBlockSkillTypeExtension::ToNameString(rareness));
  // The row shows the amount of the first sample, so the samples are taken to share one amount.
  if (!samples.empty()) {
    towerInfo->SetUp(rareness, samples, index, totalCount);
    return ShowCount(samples.front().SimpleRewardCountInfo, true);
  }

  const auto [place, count] = rewards.GetRarenessItemExpCount(KeyOf(rareness));
  // `place` is negative when the rewards hold no entry to point at, so it is tested before it is
  // used as an index.
  const bool isOneTower =
      place >= 0 && rewards[place].IsSimple(RewardInfo::ESimpleRewardType::Block);
  if (isOneTower) towerInfo->SetUp(rareness, rewards[place]);
  ShowCount(count, isOneTower);
}

void RoyalRewardInfo::SetItemCount(Node& target, Text& text, const CountInfoPtr& count,
                                   std::string_view formatKey) {
  // The plain text form decides, not the formatted one, which may carry more than the number.
  const bool hasAny = CountInfoExtension::ToStringValue(count) != "0";
  target.SetActive(hasAny);
  if (hasAny) text.SetText(CountInfoExtension::ToStringValue(count, formatKey));
}

// Rareness counts from 1 and the key from 0, the same shift as for cardSprites: rareness 3 gives
// key 2.
RewardInfo::RarenessKey RoyalRewardInfo::KeyOf(EBlockSkillRareness rareness) {
  return static_cast<RewardInfo::RarenessKey>(ToInt(rareness) - 1);
}

// The target is the row's own node, so an amount of nothing hides the whole row and not just the
// number.
void RoyalRewardInfo::ShowCount(const CountInfoPtr& count, bool hasBubble) {
  SetItemCount(OwnNode(), *txtCount, count, "ITEM_COUNT");
  imgInfo->SetActive(hasBubble);
  if (hasBubble) SetButtonAction(btnTowerInfo, [this] { ShowTowerInfo(); });
}

void RoyalRewardInfo::ShowTowerInfo() {
  towerInfo->IsActive() ? towerInfo->Hide() : towerInfo->Show();
}

}  // namespace Lumaris
