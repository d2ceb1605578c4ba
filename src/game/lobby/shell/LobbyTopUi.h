// The bar at the top of the lobby: class, nickname, trophies, gold and diamonds, which count up
// as rewards arrive, and the buttons of the profile, the mailbox and the settings.
#pragma once

#include <map>

#include "base/Geometry.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/lobby/common/BusListener.h"
#include "game/lobby/rewards/CurrencyDelivery.h"
#include "game/lobby/shop/LobbyShop.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyTopUi : public UiItem, public BusListener {
 public:
  static constexpr float TrophySliderMaxWidth = 252;
  static constexpr float TrophySliderHeight = 38;

  void BindFields(Fields& fields) override;
  void Init();
  void PrevShow() { UpdateView(); }
  void UpdateView();
  /// Sets the gauge to that count's way through its class.
  void UpdateTrophyCount(int count);
  void MoveToShopItem(LobbyShop::Goods target);

  void OnLobbyCurrencyUpdateReady(CurrencyRewardType type, int count);
  void OnLobbyCurrencyUpdateProgress(CurrencyRewardType type, float progress);
  void OnLobbyCurrencyUpdateComplete(CurrencyRewardType type);
  /// Empty for a currency that the bar does not show.
  Ref<Text> GetTargetText(CurrencyRewardType type) const;

  // In the world.
  Vec3 DiaIconPosition() const;
  Vec3 GoldIconPosition() const;
  Vec3 TrophyIconPosition() const;

  void OnReceive(EObserverKey key, Hashtable& param) override;

 private:
  void OnEnable() override;
  void OnDisable() override { StopListening(); }
  void ShowCount(CurrencyRewardType type, int count);
  /// Loads the class icon of that level into the badge, unless it is the one shown or loading.
  void ShowClass(int level);
  void UpdateNickname();
  void UpdateBadges();

  Ref<Image> imgLevel, imgExpSlider, imgDia, imgGold, imgTrophy, imgSettingNewIcon, imgNewMessage;
  Ref<Text> txtNickname, txtExp, txtDia, txtGold;
  Ref<Button> btnUserInfo, btnMessage, btnBuyDia, btnBuyCoin, btnSetting;

  std::map<CurrencyRewardType, OldAndNewValue> _oldAndNewValue;
  /// The class of the icon in the badge, or loading into it; 0 before the first.
  int _classShown = 0;
};

}  // namespace Lumaris
