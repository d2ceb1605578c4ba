// Everything about one tower, with its upgrade and the way into a deck.
#pragma once

#include "engine/render/Sprite.h"
#include "game/popups/PopupBase.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Text;
}

namespace Lumaris {

class LobbySkillItem;
class SkillInfoItem;

class PopupSkillInfo : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey =
                                                "Popup/Lobby/PopupSkillInfo/PopupSkillInfo"};
  static constexpr int InfoItemCount = 8;
  /// As the template's grid lays the rows out.
  static constexpr int InfoColumns = 2;

  void BindFields(Fields& fields) override;
  /// View-only shows the first level's numbers, whatever the player has, and no buttons.
  void SetUp(EBlockSkillType type, bool viewOnly);

 private:
  void PreOpen() override;
  void OnPostActive() override { DisplayLevelUpAnim(); }

  void SetUpUseButton();
  void UpdateData();
  void CreateInfoObjects(int count);
  void FillRows(int towerLevel);
  void DisplayLevelUpAnim();
  /// Previews block level `index` + 1; the first is the normal view.
  void SetTowerUpgradeInfoTarget(int index);
  void MoveTargetMarker(int index);
  void DisplayGalaxyPowerInfo();
  void HideGalaxyPowerInfo();
  Task<> OnBtnUpgradeClicked();
  void OnBtnUseClicked();
  void OnBtnCloseClicked() { ClosePopup(nullptr, false); }

  Ref<Text> txtTitle, txtContents, txtBlockName, txtRareness;
  Ref<Text> txtLevelUpRewardTitle, txtLevelUpRewardContents, txtTowerUpgradeInfo;
  Ref<Text> txtBtnUpgrade, txtBtnUpgradeCoin, txtBtnUse;
  Ref<Image> imgRareness, imgTowerUpgradeInfoTarget;
  std::vector<Sprite> rarenessSprites;
  Ref<LobbySkillItem> lobbySkillItem;
  Ref<Node> objLevelUpInfo, objInfoItemContainer;
  Ref<SkillInfoItem> objInfoItem;
  Ref<Button> btnGalaxyInfo, btnUpgrade, btnUse, btnClose;
  std::vector<Ref<Button>> btnTowerUpgradeInfo;

  EBlockSkillType _skillType = EBlockSkillType::None;
  std::vector<Ref<SkillInfoItem>> _skillInfoItems;
  bool _viewOnly = false;
  /// From the request until a moment after it has succeeded.
  bool _waitingForResponse = false;
};

}  // namespace Lumaris
