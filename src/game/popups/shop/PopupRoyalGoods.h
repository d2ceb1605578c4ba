// What a box holds, and the one thing to do with it: buy it, open it, watch an ad, or just close.
#pragma once

#include "game/data/records/ShopRecords.h"
#include "game/data/rewards/RewardParser.h"
#include "game/popups/PopupBase.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

class RoyalRewardInfo;

class PopupRoyalGoods : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/Shop/PopupRoyalGoods"};
  static constexpr const char* CallbackParamsAdClaimed = "ad_claimed";
  static constexpr const char* CallbackParamsCoopBoxOpen = "coop_box_open";
  using SampleGroups = std::map<EBlockSkillRareness, std::vector<RewardInfo>>;

  void BindFields(Fields& fields) override;

  // A missing row is logged, and leaves a popup that can only be closed.
  void SetUpClassBoxInfo(std::shared_ptr<StaticClassBox> box, bool purchasable);
  void SetUpCoopBoxInfo(std::shared_ptr<StaticClassBox> box, bool openable);
  void SetUpAdBox(std::shared_ptr<StaticRewardBox> box);
  void SetUpRewardBoxInfo(std::shared_ptr<StaticRewardBox> box);
  /// The button closes the popup and then calls `onBuy`.
  void SetUpDailyGoodsBox(RewardParser::Reward price, RewardParser::Reward reward, Action onBuy);

  /// Buys that box for the player's class, closes every popup and opens it. It goes on when its
  /// caller is gone, and does nothing while another purchase runs. `openAgainId` is empty, or the
  /// id of the purchase that this one repeats.
  static Task<> Purchase(BoxRewardType type, std::string openAgainId);

  /// The towers of each choice in `rewards`, by their rareness.
  static SampleGroups GetSamplingData(const RewardInfos& rewards);
  static Vec2 GetBoxIconPosition(BoxRewardType type);

 private:
  struct Label;

  static Task<> RunPurchase(BoxRewardType type, std::string openAgainId);

  void OnDimmedBgClicked() override;
  /// Without an `action` the button closes the popup.
  template <typename BoxRow>
  void SetUpDefault(const std::shared_ptr<BoxRow>& box, Action action = nullptr);
  void ShowContents(const RewardInfos& rewards);
  void ShowLabel(std::string text, const Label& label, Sprite currencyIcon = {});
  void ShowOkLabel();
  void HideTowerInfo();
  void OnBtnBuyClicked();
  void OnBtnCloseClicked();
  Task<> ShowSupportAd();
  Task<> ClaimAdReward();

  static inline bool _isPurchasing = false;

  Ref<Text> txtTitle, txtGoldCount, txtPrice;
  Ref<Node> objGold;
  Ref<RectTransform> objTowerRewards;
  /// By rareness.
  std::vector<Ref<RoyalRewardInfo>> rewardInfos;
  Ref<Image> imgDividingLine, imgBoxIcon, imgBtnBuy, imgBtnPayingTypeIcon, imgBtnAdIcon;
  Ref<Button> btnHideTowerInfo, btnBuy, btnClose;
  /// The usual one, and the one for an ad.
  std::vector<Sprite> btnTypeSprites;

  BoxRewardType _boxRewardType = BoxRewardType::None;
  RewardParser::RewardType _payingType = RewardParser::RewardType::not_defined;
  int _price = 0;
};

}  // namespace Lumaris
