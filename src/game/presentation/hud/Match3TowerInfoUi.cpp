/*
 * Shows a text bubble beside a board cell and dims the screen behind it. Init registers for the
 * show and hide events and starts loading the bubble; OnReceive then leads each event to
 * DisplayInfo or HideInfo. Loading is asynchronous, so until the bubble is there, or if it fails
 * to load, those two move only the dimmer.
 */
#include "game/presentation/hud/Match3TowerInfoUi.h"

#include "base/Log.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {
namespace {

constexpr const char* BubbleKey =
    "Assets/Orbitile/AA/Local/Match3/Effects/TowerInfo/TowerInfoBubble";
constexpr float ScreenMiddleX = IndexUtil::ScreenSize.x / 2;
constexpr float GapToCell = 25.5f;
constexpr int RowsWithBubbleBelow = 2;

}  // namespace

void Match3TowerInfoBubble::BindFields(Fields& fields) {
  BIND(imgBubble, imgBubbleArrow, txtTowerInfo);
}

void Match3TowerInfoBubble::Display(int blockIndex, std::string text) {
  txtTowerInfo->SetText(std::move(text));
  SetActive(true);
  const Vec3 cell = IndexUtil::ToPosition(blockIndex);
  // 1 puts the bubble below the cell with its arrow upwards, -1 above it with the arrow mirrored.
  // Row 1 gives 1, row 2 gives -1.
  const float towardsCell = IndexUtil::RowOf(blockIndex) < RowsWithBubbleBelow ? 1 : -1;
  // Half the bubble's height is included, so a taller bubble is set further from the cell instead
  // of covering it.
  const float distance =
      Match3Config::BlockHalfHeight + GapToCell + imgBubble->GetRect()->Height() / 2;
  OwnNode().SetXY({ScreenMiddleX, cell.y - towardsCell * distance});
  // The bubble stays in the middle of the screen and only the arrow follows the cell sideways: a
  // cell 100 left of the middle puts it at x -100.
  imgBubbleArrow->GetRect()->SetAnchoredPosition({cell.x - ScreenMiddleX, towardsCell * ArrowPosY});
  imgBubbleArrow->GetNode()->SetLocalScale({1, towardsCell});
  FadeTo(1);
}

void Match3TowerInfoBubble::Hide() {
  FadeTo(0).OnComplete(this, [this] { SetActive(false); });
}

Tween Match3TowerInfoBubble::FadeTo(float alpha) {
  HudUtil::FadeTo(imgBubble, alpha);
  HudUtil::FadeTo(imgBubbleArrow, alpha);
  return HudUtil::FadeTo(txtTowerInfo, alpha);
}

void Match3TowerInfoUi::BindFields(Fields& fields) { BIND(imgDimmed); }

void Match3TowerInfoUi::Init() {
  ObserverManager::Instance()->Register(this, EObserverKey::Match3UiDisplayTowerInfo);
  ObserverManager::Instance()->Register(this, EObserverKey::Match3UiHideTowerInfo);
  LoadBubble();
}

Task<> Match3TowerInfoUi::LoadBubble() {
  const Ref<Node> node = co_await InstantiateAsync(BubbleKey, GetNode());
  if (!node) co_return Log::Error("Can't load asset {}", BubbleKey);
  _towerInfoBubble = node->GetComponent<Match3TowerInfoBubble>();
  node->SetActive(false);
}

void Match3TowerInfoUi::OnReceive(EObserverKey key, Hashtable& param) {
  if (key == EObserverKey::Match3UiHideTowerInfo) return HideInfo();
  DisplayInfo(param.Get("index", 0), param.Get("data", ""));
}

void Match3TowerInfoUi::DisplayInfo(int blockIndex, std::string text) {
  // Without a text the dimmer stays down too.
  if (text.empty()) return;
  if (_towerInfoBubble) _towerInfoBubble->Display(blockIndex, std::move(text));
  HudUtil::FadeTo(imgDimmed, HudUtil::DimmedAlpha);
}

void Match3TowerInfoUi::HideInfo() {
  if (_towerInfoBubble) _towerInfoBubble->Hide();
  HudUtil::FadeTo(imgDimmed, 0);
}

}  // namespace Lumaris
