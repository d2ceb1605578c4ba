// One tower of the deck tab's list, with the menu that a tap opens under it.
#pragma once

#include "game/lobby/common/BusListener.h"
#include "game/lobby/deck/TowerProgress.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Canvas;
}  // namespace Velmora

namespace Lumaris {

class HoldDetectButton;

class LobbyDeckSkillItem : public UiItem, public BusListener {
 public:
  /// How far it reaches from its pivot with its menu open.
  static constexpr float OverTopHeight = 120;
  static constexpr float OverBottomHeight = -270;

  void BindFields(Fields& fields) override;
  /// `None` makes it a placeholder.
  void SetData(EBlockSkillType skillType);
  void UpdateItem();

  bool ExtraVisible() const { return _extraButtonActive; }
  void SetExtraButtonVisible(bool isVisible);
  /// How far the list must move to show all of it; 0 when it does.
  float IsOutOfScrollView() const;
  /// Points out an equipped tower, and opens its menu.
  void FlickerEquippedBg();
  /// Lifts it above the tutorial's dimmer, until its use button is pressed.
  void Focus();
  void ReleaseFocusedObject();

  void OnReceive(EObserverKey key, Hashtable& param) override;

  EBlockSkillType SkillType = EBlockSkillType::None;

 private:
  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override { StopListening(); }

  void LayOut(EBlockSkillRareness rareness);
  void UpdateExp(const TowerProgress& progress);
  void UpdateEquippedMarks();
  void SetBgVisible(bool isVisible);
  void SetExpVisible(bool isVisible);
  bool IsOwned() const;
  void OnClicked();
  void OnHoldItem();
  void OpenPopupSkillInfo();
  void OnBtnUseClicked();
  void ShowInfoPopup();
  void BeginChange();
  void Post(EObserverKey key) const;

  Ref<Node> normalContainer, emptyContainer, extraContainer, objExpContainer;
  Ref<Canvas> rtExtraButtonContainer;
  Ref<Image> imgExtraBtnBg, imgEquipped, imgBg, imgClass, imgSkillSymbol, imgCheck, imgNew;
  Ref<HoldDetectButton> btnItem;
  Ref<Button> btnUpgrade, btnInfo, btnUse;
  Ref<Text> txtBtnUpgradeCoin;
  CardGauge _gauge;

  /// In real time.
  std::optional<double> _lastClickedTime;
  bool _extraButtonActive = false;
};

}  // namespace Lumaris
