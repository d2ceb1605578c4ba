// Announces the towers that are new in this version of the app, until the player has had enough.
#pragma once

#include "engine/render/Sprite.h"
#include "game/popups/PopupBase.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Text;
class Toggle;
}  // namespace Velmora

namespace Lumaris {

class PopupNoticeNewTowerItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(EBlockSkillType type);

 private:
  Ref<Image> imgClassBg, imgSkillType, imgBgHalo;
  Ref<Text> txtSkillType;
  /// For most towers, then for a legend.
  std::vector<Sprite> haloSprites;
};

class PopupNoticeNewTower : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey =
                                                "Popup/Lobby/PopupNotice/PopupNoticeNewTower"};

  /// The towers to announce now. Empty when no notice is due.
  static std::vector<int> NewTowerNoticeRequired();
  /// Ends when the notice has closed, or at once if it cannot be opened.
  static Task<> DisplayNewTowerNotice(std::vector<int> towerIds);

  void BindFields(Fields& fields) override;
  void SetUp(const std::vector<int>& towerIds);

 private:
  void OnOkClicked();

  Ref<Toggle> tglDoNotShow;
  Ref<Button> btnOk;
  Ref<Node> towerItemContainer;
  Ref<PopupNoticeNewTowerItem> towerItemReference;
};

}  // namespace Lumaris
