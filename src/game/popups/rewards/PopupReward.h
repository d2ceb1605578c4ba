// Reveals rewards card by card, after the opening of their box if they came in one, and ends on a
// list of them all.
#pragma once

#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/popups/PopupBase.h"
#include "game/popups/rewards/RewardData.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupRewardBoxEffect;
class PopupRewardResultView;

class PopupReward : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupReward/PopupReward",
                                            .ForceDimmed = true};
  using RewardData = Lumaris::RewardData;
  using ContentsType = RewardData::EContentsType;

  void BindFields(Fields& fields) override;

  void SetUpBlockReward(std::vector<RewardData> rewards, std::string title, std::string contents);
  void SetUpRewardBox(BoxRewardType boxType, std::vector<RewardData> rewards,
                      std::string purchaseId, std::string title, std::string contents);
  void SetUpLevelUp(EBlockSkillType type);

  /// With one, the list offers to open the same box again.
  std::string PurchaseId;

 private:
  void PreOpen() override { objRewardView->SetActive(false); }
  void PostOpen() override;
  void PostClose() override;

  void SetUpDefault();
  Task<> DisplayBoxOpenEffect();
  void DisplayNextReward();
  void OnBtnOpenAllClicked();
  void OnBtnOpenClicked();

  void SetContents(const RewardData& reward);
  void SetCurrencyRewardContents(int count, bool isDia);
  void SetSkillRewardContents(EBlockSkillType type, int cards);
  void SetSkillLevelUpContents(EBlockSkillType type);
  /// What the two tower cards share. The gauge runs up over the last `gained` cards.
  void SetTowerContents(EBlockSkillType type, int gained);

  Ref<Node> objRewardView, objExp;
  Ref<Image> imgClassBg, imgReward, imgHalo, imgSlider, imgUpgradeArrow;
  Ref<Text> txtTitle, txtContents, txtRewardCount, txtExp;
  Ref<Button> btnOpen, btnOpenAll;
  Ref<PopupRewardBoxEffect> boxEffect;
  Ref<PopupRewardResultView> resultView;

  std::vector<RewardData> _rewardInfos;
  int _displayingIndex = 0;
  BoxRewardType _boxRewardType = BoxRewardType::None;
};

}  // namespace Lumaris
