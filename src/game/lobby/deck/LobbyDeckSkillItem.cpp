/*
 * Shows one tower of the list and turns taps and holds on it into a menu, an info popup or the
 * start of a deck change. UpdateItem redraws everything from the server model for the current
 * SkillType, and SetExtraButtonVisible is the one switch between the closed and the open look.
 * Items don't know each other: a tap is posted with its tower, and an item showing another tower
 * closes its menu on hearing it. During the deck lesson most input is ignored, so the player can
 * only follow the lesson's steps.
 */
#include "game/lobby/deck/LobbyDeckSkillItem.h"

#include "base/Ranges.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/UserDataManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/deck/DeckSortingOrder.h"
#include "game/lobby/deck/LobbyDeckScrollView.h"
#include "game/lobby/towers/HoldDetectButton.h"
#include "game/lobby/towers/TowerLook.h"
#include "game/popups/PopupManager.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr double DoubleTapSeconds = 0.35;
constexpr float GaugeWidth = 136;
constexpr float FlickerSeconds = 0.1f;
constexpr EBlockSkillType TutorialTower = EBlockSkillType::SuicideBomb;

constexpr Color LockedFrameColor = Color::FromHex(0x2E2E2E);
constexpr Color LockedTowerColor = Color::FromHex(0x4D4D4D);
constexpr Color LockedLevelColor = Color::FromHex(0x4F4F4F);

/// A legend's frame is taller, and everything around it makes room.
struct ItemLayout {
  const char *EquippedSprite, *CheckSprite, *MenuSprite;
  Vec2 EquippedSize, MenuSize, CheckPosition;
  float EquippedY, MenuY, UpperButtonY, LowerButtonY;
};

constexpr ItemLayout UsualLayout{.EquippedSprite = "ui_deck_check_bg",
                                 .CheckSprite = "ui_deck_check",
                                 .MenuSprite = "ui_deck_extra_btn_bg",
                                 .EquippedSize = {194, 258},
                                 .MenuSize = {186, 393},
                                 .CheckPosition = {-51.4f, 64.2f},
                                 .EquippedY = -21.2f,
                                 .MenuY = -90,
                                 .UpperButtonY = -120.7f,
                                 .LowerButtonY = -203.6f};
constexpr ItemLayout LegendLayout{.EquippedSprite = "ui_deck_check_bg_legend",
                                  .CheckSprite = "ui_deck_check_legend",
                                  .MenuSprite = "ui_deck_extra_btn_bg_legend",
                                  .EquippedSize = {197, 270},
                                  .MenuSize = {186, 398},
                                  .CheckPosition = {-51.4f, 59},
                                  .EquippedY = -20,
                                  .MenuY = -89,
                                  .UpperButtonY = -123.6f,
                                  .LowerButtonY = -208.4f};

void Dress(Image& image, const char* sprite, Vec2 position) {
  image.SetSprite(SpriteManager::Instance()->GetUiSprite(sprite));
  image.GetRect()->SetAnchoredPosition(position);
}

}  // namespace

void LobbyDeckSkillItem::BindFields(Fields& fields) {
  BIND(normalContainer, emptyContainer, extraContainer, objExpContainer, rtExtraButtonContainer,
       imgExtraBtnBg, imgEquipped, imgBg, imgClass, imgSkillSymbol, imgCheck, imgNew, btnItem,
       btnUpgrade, btnInfo, btnUse, txtBtnUpgradeCoin);
  _gauge.BindFields(fields);
}

void LobbyDeckSkillItem::SetData(EBlockSkillType skillType) {
  SkillType = skillType;
  UpdateItem();
}

void LobbyDeckSkillItem::UpdateItem() {
  const bool isPlaceholder = SkillType == EBlockSkillType::None;
  emptyContainer->SetActive(isPlaceholder);
  normalContainer->SetActive(!isPlaceholder);
  // Comes before the placeholder check, so an item that loses its tower doesn't keep an open menu
  // or its raised canvas.
  SetExtraButtonVisible(false);
  if (isPlaceholder) return;

  const TowerProgress progress = TowerProgress::Of(SkillType);
  // A tap from before the refresh, perhaps on another tower, must not pair with the next one as a
  // double tap.
  _lastClickedTime.reset();
  TowerLook::ShowAtNativeSize(imgClass, imgSkillSymbol, SkillType);
  btnItem->SetUp([this] { OnClicked(); }, [this] { OnHoldItem(); });
  UpdateExp(progress);
  LayOut(progress.Rareness);
  imgNew->SetActive(Holds(UserDataManager::Instance()->GetNewTowerIds(), ToInt(SkillType)));
}

void LobbyDeckSkillItem::SetExtraButtonVisible(bool isVisible) {
  // Set before the marks are updated, because UpdateEquippedMarks reads it to hide the equipped
  // background behind an open menu.
  _extraButtonActive = isVisible;
  extraContainer->SetActive(isVisible);
  imgExtraBtnBg->SetActive(isVisible);
  SetBgVisible(!isVisible);
  SetExpVisible(!isVisible);
  UpdateEquippedMarks();
  if (!isVisible) return ProjectExtensionMethod::RemoveCanvasAndGraphicRaycaster(GetNode());

  OwnNode().GetComponentInParent<LobbyDeckScrollView>()->Reveal(*this);
  // In the deck lesson only Use works, and the buttons that do nothing there look so.
  const bool isLesson = TutorialManager::IsDeckChangeTutorial();
  btnUpgrade->SetInteractable(!isLesson);
  btnInfo->SetInteractable(!isLesson);
  // The tutorial has lifted it higher already.
  if (isLesson) return;
  ProjectExtensionMethod::AddCanvasAndGraphicRaycaster(GetNode(), DeckSortingOrder::OpenItem);
}

// Negative when the top sticks out, positive when the bottom does, and the top wins if both do. In
// a view from -500 to 0, an item at y = -50 reaches up to 70 and gives -70; one at y = -300
// reaches down to -570 and gives 70.
float LobbyDeckSkillItem::IsOutOfScrollView() const {
  const Ref<Node> list = OwnNode().GetComponentInParent<LobbyDeckScrollView>()->GetNode();
  const Rect view = RectOf(list)->LocalRect();
  const float y = list->InverseTransformPoint(OwnNode().Position()).y;
  const float aboveTop = y + OverTopHeight - view.Max().y;
  if (aboveTop > 0) return -aboveTop;
  return std::max(0.f, view.y - (y + OverBottomHeight));
}

// Does nothing for a tower that isn't equipped or whose menu is open, since the background is
// hidden in both cases. A flicker still running is killed and the alpha put back to 1, so that a
// repeated call doesn't start from a half-faded image.
void LobbyDeckSkillItem::FlickerEquippedBg() {
  if (!imgEquipped->ActiveSelf()) return;
  KillTweens(imgEquipped);
  imgEquipped->SetAlpha(1);
  // The open menu covers the equipped background, so it opens once the flicker has been seen.
  TweenAlpha(imgEquipped, 0.5f, FlickerSeconds).SetLoops(4, ELoop::Yoyo).OnComplete(this, [this] {
    // A tap may have opened the menu during the flicker, or the list may have been hidden.
    if (!_extraButtonActive && ActiveInHierarchy()) SetExtraButtonVisible(true);
  });
}

void LobbyDeckSkillItem::Focus() {
  ProjectExtensionMethod::AddCanvasAndGraphicRaycaster(GetNode(), DeckSortingOrder::Focused);
  // Above the item's own menu background, which the lift raised with the item.
  rtExtraButtonContainer->SetSortingOrder(DeckSortingOrder::Focused + 1);
}

// Undoes Focus. The menu's own canvas stays on the item, so its order has to be put back, while
// the item's canvas is simply removed.
void LobbyDeckSkillItem::ReleaseFocusedObject() {
  rtExtraButtonContainer->SetSortingOrder(DeckSortingOrder::Menu);
  ProjectExtensionMethod::RemoveCanvasAndGraphicRaycaster(GetNode());
}

void LobbyDeckSkillItem::OnReceive(EObserverKey key, Hashtable& param) {
  if (key == EObserverKey::LobbyUiEquippedSkillUpdated) return UpdateItem();
  // A message without a tower reads as None, which also closes the menu of an item that shows a
  // real tower.
  if (_extraButtonActive && param.Get(key, EBlockSkillType::None) != SkillType) {
    SetExtraButtonVisible(false);
  }
}

void LobbyDeckSkillItem::OnAwake() {
  SetButtonAction(btnUpgrade, [this] { OpenPopupSkillInfo(); });
  SetButtonAction(btnInfo, [this] { OpenPopupSkillInfo(); });
  SetButtonAction(btnUse, [this] { OnBtnUseClicked(); });
}

void LobbyDeckSkillItem::OnEnable() {
  // The item doesn't listen while disabled, so it may have missed a change of the deck.
  UpdateEquippedMarks();
  Listen({EObserverKey::LobbyDeckSkillItemTouched, EObserverKey::LobbyUiEquippedSkillUpdated,
          EObserverKey::LobbyDeckTouchEquippedItem});
}

void LobbyDeckSkillItem::LayOut(EBlockSkillRareness rareness) {
  const ItemLayout& layout = rareness == EBlockSkillRareness::Legend ? LegendLayout : UsualLayout;
  Dress(*imgEquipped, layout.EquippedSprite, {0, layout.EquippedY});
  Dress(*imgCheck, layout.CheckSprite, layout.CheckPosition);
  Dress(*imgExtraBtnBg, layout.MenuSprite, {0, layout.MenuY});
  imgEquipped->GetRect()->SetSize(layout.EquippedSize);
  imgExtraBtnBg->GetRect()->SetSize(layout.MenuSize);
  // Upgrade and info share one place, as UpdateExp shows just one of them at a time.
  btnUpgrade->GetRect()->SetAnchoredY(layout.UpperButtonY);
  btnInfo->GetRect()->SetAnchoredY(layout.UpperButtonY);
  btnUse->GetRect()->SetAnchoredY(layout.LowerButtonY);
}

void LobbyDeckSkillItem::UpdateExp(const TowerProgress& progress) {
  imgClass->SetColor(progress.IsOwned ? Color::White() : LockedFrameColor);
  imgSkillSymbol->SetColor(progress.IsOwned ? Color::White() : LockedTowerColor);
  _gauge.txtLevel->SetColor(progress.IsOwned ? Color::White() : LockedLevelColor);
  _gauge.Show(progress, GaugeWidth);
  // A tower the player lacks has 0 cards, so CanUpgrade is false for it and it gets the info
  // button.
  btnUpgrade->SetActive(progress.CanUpgrade());
  btnInfo->SetActive(!progress.CanUpgrade());
  if (progress.CanUpgrade()) txtBtnUpgradeCoin->SetText(ToText(progress.UpgradePrice()));
}

void LobbyDeckSkillItem::UpdateEquippedMarks() {
  const bool isEquipped = ServerModel::Instance()->UserInit.Tower.Decks.IsEquipped(SkillType);
  imgEquipped->SetActive(isEquipped && !_extraButtonActive);
  imgCheck->SetActive(isEquipped);
}

void LobbyDeckSkillItem::SetBgVisible(bool isVisible) { imgBg->SetActive(isVisible); }

void LobbyDeckSkillItem::SetExpVisible(bool isVisible) { objExpContainer->SetActive(isVisible); }

bool LobbyDeckSkillItem::IsOwned() const {
  return ServerModel::Instance()->UserInit.Tower.HasSkill(SkillType);
}

void LobbyDeckSkillItem::OnClicked() {
  const bool isTutorial = TutorialManager::IsDeckChangeTutorial();
  // The lesson is about a single tower, so taps on the others are dropped before they make a
  // sound.
  if (isTutorial && SkillType != TutorialTower) return;
  SoundManager::PlaySfx("sfx_ui_button");
  // A tower that isn't owned can't be put in the deck, so it gets no menu, and its new mark is
  // left alone.
  if (!IsOwned()) return ShowInfoPopup();

  const double now = Time::RealSinceStart();
  // Taps at 10.0 s and 10.3 s make a double tap and start the change; at 10.0 s and 10.5 s the
  // second only closes the menu that the first opened.
  const bool isDoubleTap = _lastClickedTime && now - *_lastClickedTime <= DoubleTapSeconds;
  // In the lesson the first tap opens the menu; a further one would close it or skip the use
  // button.
  if (isTutorial && (isDoubleTap || _extraButtonActive)) return;
  if (isDoubleTap) {
    BeginChange();
  } else {
    SetExtraButtonVisible(!_extraButtonActive);
    // This item hears the message too, but keeps its menu because the tower is its own.
    Post(EObserverKey::LobbyDeckSkillItemTouched);
  }
  UserDataManager::Instance()->RemoveNewTowerId(ToInt(SkillType));
  imgNew->SetActive(false);
  _lastClickedTime = now;
}

void LobbyDeckSkillItem::OnHoldItem() {
  // Holding is a shortcut to the change view that skips the menu, so it needs the same ownership
  // check as a tap.
  if (!TutorialManager::IsDeckChangeTutorial() && IsOwned()) BeginChange();
}

void LobbyDeckSkillItem::OpenPopupSkillInfo() {
  if (TutorialManager::IsDeckChangeTutorial()) return;
  SetExtraButtonVisible(false);
  ShowInfoPopup();
}

void LobbyDeckSkillItem::OnBtnUseClicked() {
  // The lift has to end here, as the use button is the step that leads the lesson on to the change
  // view.
  if (TutorialManager::IsDeckChangeTutorial()) ReleaseFocusedObject();
  SetExtraButtonVisible(false);
  Post(EObserverKey::ShowLobbyChangeSkillView);
}

void LobbyDeckSkillItem::ShowInfoPopup() {
  PopupManager::Instance()->ShowPopupSkillInfo(SkillType, false);
  Analytics::LogEvent("tower_info_popup");
  Attribution::SendEvent("tower_info_popup",
                         {{"type", ToText(SkillType)}, {"own", IsOwned() ? "true" : "false"}});
}

// Shared by the double tap and the hold. The touched message goes out first, so that a menu open
// on another item is closed before the change view is asked for.
void LobbyDeckSkillItem::BeginChange() {
  SetExtraButtonVisible(false);
  Post(EObserverKey::LobbyDeckSkillItemTouched);
  Post(EObserverKey::ShowLobbyChangeSkillView);
}

// The tower travels under the message's own key, which is where OnReceive looks it up.
void LobbyDeckSkillItem::Post(EObserverKey key) const {
  ObserverManager::Instance()->NotifyByValue(key, SkillType);
}

}  // namespace Lumaris
