// One rareness in the box popup: how many of its cards the box gives, and a bubble of which.
#pragma once

#include "game/data/rewards/RewardInfos.h"
#include "game/skills/EBlockSkillType.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class RoyalGoodsTowerInfo;

class RoyalRewardInfo : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  /// `samples` are the towers of which the box gives one, if it has such a choice for the rareness.
  /// `index` is the row's place among the `totalCount` that are shown.
  void SetUp(EBlockSkillRareness rareness, const RewardInfos& rewards,
             const std::vector<RewardInfo>& samples, int index, int totalCount);

  /// Writes an amount in the format of `formatKey`, or hides `target` when it is nothing.
  static void SetItemCount(Node& target, Text& text, const CountInfoPtr& count,
                           std::string_view formatKey);
  static RewardInfo::RarenessKey KeyOf(EBlockSkillRareness rareness);

 private:
  void ShowCount(const CountInfoPtr& count, bool hasBubble);
  void ShowTowerInfo();

  Ref<Image> imgClassBg, imgInfo;
  Ref<Text> txtRareness, txtCount;
  Ref<Button> btnTowerInfo;
  Ref<RoyalGoodsTowerInfo> towerInfo;
  /// By rareness.
  std::vector<Sprite> cardSprites;
};

}  // namespace Lumaris
