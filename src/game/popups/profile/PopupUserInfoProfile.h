// The profile tab: level, nickname and match statistics, the paid nickname change and statistics
// reset, and the social sign-in state.
#pragma once

#include "game/framework/events/ObserverManager.h"
#include "game/ui/UiItem.h"
#include "protocol/rewards/RewardInfo.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupUserInfo;

class PopupUserInfoProfile : public UiItem, public ObserverManager::IReceiver {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(Ref<PopupUserInfo> basePopup);
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// "70%" for 7 wins and 3 defeats; "100%" for wins without a defeat.
  static std::string WinningRateText(int64_t win, int64_t lose);

 private:
  using SimpleItemKey = RewardInfo::SimpleItemKey;

  void OnEnable() override;
  void OnDisable() override;
  void UpdateMatchStatistics();
  void SetChangeNicknamePrice();
  void SetResetMatchInfoPrice();
  void ChangeNickname();
  void ResetMatchInfo();
  /// Sends a player who cannot pay to the shop, and tells whether they can.
  bool CanAfford(SimpleItemKey key, int price, float shopScrollSeconds);
  void ShowLogoutAlertPopup();

  Ref<Image> imgLevel, imgChangeNicknamePrice, imgResetMatchInfoPrice;
  Ref<Text> txtLabelNickname, txtLabelWin, txtLabelLose, txtLabelWinningRate;
  Ref<Text> txtLabelHighestPvpTrophy, txtLabelHighestCoopTrophy;
  Ref<Text> txtNickname, txtWin, txtLose, txtWinningRate, txtHighestPvpTrophy;
  Ref<Text> txtHighestCoopTrophy, txtChangeNicknamePrice, txtResetMatchInfoPrice;
  Ref<Text> txtSnsLinkInfo, txtSnsLinkAdvice, txtSnsLinkApple, txtSnsLinkFacebook;
  Ref<Button> btnChangeNickname, btnResetMatchInfo, btnSnsLinkApple, btnSnsLinkFacebook;

  SimpleItemKey _payingTypeToChangeNickname = SimpleItemKey::dia;
  SimpleItemKey _payingTypeToResetMatch = SimpleItemKey::dia;
  int _priceToChangeNickname = 0;
  int _priceToResetMatch = 0;
  Ref<PopupUserInfo> _basePopup;
};

}  // namespace Lumaris
