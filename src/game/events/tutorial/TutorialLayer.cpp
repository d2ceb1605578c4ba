/*
 * Builds the picture of one tutorial scene at a time and takes it down again. Init() prepares the
 * shade, the mask to clone and the arrow; the manager then calls the setters for a scene, and
 * ClearLastScene() before the next. SetDimmed() must come before the text, arrow and bubble,
 * because it stores the target and opens the holes from which PositionOf() works out places above
 * or below them. Changes made outside the overlay, such as to the masking of blocks, are
 * remembered in fields so that ClearLastScene() can undo them.
 */
#include "game/events/tutorial/TutorialLayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/points/Match3PointController.h"
#include "game/events/tutorial/TutorialData.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/lobby/LobbyMain.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BgLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/Match3Layer.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"

namespace Lumaris {
namespace {

using EDimmedTarget = TutorialManager::EDimmedTarget;
using EPosType = TutorialManager::EPosType;

constexpr int Local = Match3Config::LocalUserGroupId;
constexpr float DimmedAlpha = 0.8f;
// TutorialManager::CloseTutorial() waits 300 ms before it destroys the overlay, just long enough
// for this fade; a longer one would be cut off there.
constexpr float DimSeconds = 0.3f;
constexpr float CellSize = 80;
/// A hole is a little wider than its cell, so that the block's edge stays bright.
constexpr float MaskSpan = 1.2f;
constexpr float TextHeight = 300;
/// Room around the words on their panel.
constexpr Vec2 TextPadding{64, 36};
constexpr Vec3 ScreenCenter{360, 640, 0};
constexpr float RowTolerance = 0.0001f;
constexpr int ArrowSortingOrder = 20;

/// Where a text names the switch's price, the price that the board asks now.
std::string WithPrices(std::string text) {
  constexpr std::string_view SwitchPrice = "{switch_price}";
  const Ref<Match3PointController> points = Match3::Points[Local];
  // The search resumes behind the inserted digits and so ends after the last placeholder: with a
  // price of 30, "Pay {switch_price}" becomes "Pay 30". Without a point controller the placeholder
  // stays in the text.
  for (size_t at = text.find(SwitchPrice); at != std::string::npos && points;
       at = text.find(SwitchPrice, at)) {
    const std::string price = std::to_string(points->SwitchBlockPrice);
    text.replace(at, SwitchPrice.size(), price);
    at += price.size();
  }
  return text;
}

bool IsHudTarget(EDimmedTarget target) {
  using enum EDimmedTarget;
  return target == CoinUi || target == GalaxyPowerUi || target == ShuffleUi || target == HeartUi ||
         target == SwitchUi || target == ChallengeModeEnemyInfo;
}

Vec3 CellCenter(int index) { return Vec3(IndexUtil::ToWorldPosition(index, Local), 0); }

Vec3 Offset(const TutorialDataPosition& position) {
  return {static_cast<float>(position.RelativePos.first),
          static_cast<float>(position.RelativePos.second), 0};
}

Ref<BgLayer> LocalBackground() { return Match3::GetInstance(Local)->Layer()->Bg(); }

}  // namespace

void TutorialLayer::BindFields(Fields& fields) {
  BIND(imgDimmed, maskContainer, mask, canvas, txtTutorialText, imgTextBg, btnTouch, imgBubble,
       imgBubbleArrow);
}

// Has to be awaited before the first scene, since the arrow loads asynchronously and the touch
// button is wired only after it. Everything is left hidden, with the shade transparent, until a
// scene shows it.
Task<> TutorialLayer::Init() {
  const Rect view = LobbyMain::Instance()->ViewRect();
  if (view.width > 0 && view.height > 0) imgDimmed->SetSize({view.width, view.height});
  imgDimmed->GetNode()->SetPosition(
      {ScreenCenter.x, ScreenCenter.y, imgDimmed->GetNode()->Position().z});
  imgDimmed->SetAlpha(0);

  maskContainer->SetActive(false);
  mask->SetActive(false);
  // The first hole is the mask itself; MaskBlocks() clones more as scenes need them and keeps them
  // for later ones.
  _masks = {mask};
  _maskSize = mask->Size();
  if (_maskSize.x <= 0 || _maskSize.y <= 0) _maskSize = {CellSize, CellSize};

  canvas->SetCamera(Match3Camera::Ui());
  canvas->SetSortingLayer(Match3Config::SortingLayerUi);
  txtTutorialText->SetActive(false);
  imgTextBg->SetActive(false);
  imgBubble->SetActive(false);

  const auto key =
      "Assets/Orbitile/AA/Local/" + EEffectTypeExtensions::GetAssetKey(EEffectType::TutorialArrow);
  const auto arrow = co_await AssetsUtil::InstantiateAsync<AnimationEffect>(key, canvas->GetNode());
  // A missing arrow does not stop the overlay: SetArrow() and ClearLastScene() test for null.
  if (!arrow.Data) {
    Log::Error("can't instantiate tutorial arrow");
  } else {
    _tutorialArrow = arrow.Data;
    // Above everything a scene lifts, the blocks of the switch included.
    const Ref<Node> node = _tutorialArrow->GetNode();
    ExtensionMethod::ChangeLayersRecursively(node, Match3Config::SortingLayerMatch3Highest);
    for (const Ref<SpriteRenderer>& sprite : node->GetComponentsInChildren<SpriteRenderer>(true)) {
      sprite->SetSortingOrder(ArrowSortingOrder);
    }
    _tutorialArrow->SetActive(false);
  }

  _maskReleasedBlocks.clear();
  _btnClickAsObservable =
      btnTouch->Clicked.Subscribe(this, [] { TutorialManager::Instance()->OnScreenTouched(); });
}

void TutorialLayer::SetDimmed(bool dimmed) {
  // A fade still running is killed first, or two tweens would drive the same alpha.
  KillTweens(imgDimmed);
  TweenAlpha(imgDimmed, dimmed ? DimmedAlpha : 0, DimSeconds);
}

void TutorialLayer::SetDimmed(TutorialDataDimmed& data) {
  _currentDimmedTarget = data.Target;
  SetDimmed(true);
  const Ref<BlockWrapper> blocks = Match3::Blocks[Local];
  for (const int type : data.BlockTypes) {
    for (int cell = 0; blocks && cell < StageData::BlockTotal; ++cell) {
      // The cells go into the scene's own data, so one already listed is passed over: with Indexes
      // {3} and blocks of the type at 3 and 7, the list becomes {3, 7}.
      if (std::ranges::count(data.Indexes, cell) > 0) continue;
      const BlockDataPtr block = blocks->DataAt(cell);
      if (block && ToInt(block->Type) == type) data.Indexes.push_back(cell);
    }
  }
  SetDimmedTarget(data.Target, data.Indexes);
  // The second target gets no cells, so it can name a part of the HUD or the background; for
  // blocks MaskBlocks() would only warn.
  if (ToInt(data.SubTarget) >= 0) SetDimmedTarget(data.SubTarget, {});
}

void TutorialLayer::SetDimmedTarget(EDimmedTarget target, const std::vector<int>& indexes) {
  using enum EDimmedTarget;
  ObserverManager* bus = ObserverManager::Instance();
  switch (target) {
    case Blocks:
    case AllBlocks: return MaskBlocks(indexes);
    case CoinUi:
    case GalaxyPowerUi:
    case ShuffleUi:
    case SwitchUi:
      return bus->NotifyGroupOnly(EObserverKey::TutorialDimmedUiFocusOn, Local,
                                  Hashtable{{"target", target}});
    case HeartUi:
      return bus->Notify(EObserverKey::TutorialDimmedUiFocusOn,
                         Hashtable{{"target", target}, {"group", Local}});
    case ChallengeModeEnemyInfo:
      return bus->Notify(EObserverKey::TutorialDimmedUiFocusOn, Hashtable{{"target", target}});
    case EndPoint:
      // The background is called directly, so ClearLastScene() needs this flag to know that it
      // must take the focus back.
      _endPointObjectFocused = true;
      return LocalBackground()->FocusEndPointForTutorial(true);
    case ChallengeModeEnemyLine:
      _enemyLineFocused = true;
      return LocalBackground()->FocusChallengeModeEnemyLine(true);
    case None: return mask->SetActive(false);
  }
  throw std::out_of_range(Format("Unknown tutorial dimming target {0}", ToInt(target)));
}

// Shows one hole for each cell, reusing those of earlier scenes, and switches masking off on the
// block in it. Surplus holes stay hidden because ClearLastScene() has hidden them all.
void TutorialLayer::MaskBlocks(const std::vector<int>& indexes) {
  if (indexes.empty()) {
    Log::Warning("튜토리얼 딤드 타겟이 블록인데 인덱스가 지정되어 있지 않음");
    return;
  }
  maskContainer->SetActive(true);
  while (_masks.size() < indexes.size()) _masks.push_back(Clone(mask, maskContainer));

  // Whatever the mask's own size, the hole comes out 96 units wide: a mask of 80 is scaled by 80 /
  // 80 * 1.2 = 1.2, one of 100 by 80 / 100 * 1.2 = 0.96.
  const Vec2 scale{CellSize / _maskSize.x * MaskSpan, CellSize / _maskSize.y * MaskSpan};
  const Ref<BlockWrapper> blocks = Match3::Blocks[Local];
  for (size_t i = 0; i < indexes.size(); ++i) {
    const Ref<Node> hole = _masks[i]->GetNode();
    hole->SetActive(true);
    hole->SetLocalPosition(Vec3(IndexUtil::ToPosition(indexes[i])));
    hole->SetLocalScale(scale);
    const Ref<BlockObject> block = blocks ? blocks->ViewAt(indexes[i]) : nullptr;
    if (!block) continue;
    block->SetMask(false);
    // The block may have moved to another cell by the end of the scene, so the block is remembered
    // and not its index.
    _maskReleasedBlocks.push_back(block);
  }
}

// Finds the y of the topmost or bottommost row of open holes, then averages the x of the holes in
// that row. With holes at (200, 480), (280, 480) and (200, 400), above gives (240, 480) and below
// gives (200, 400).
Vec3 TutorialLayer::DimmedRowPosition(bool above) const {
  // Only the holes of this scene: those an earlier scene left behind are not shown.
  std::vector<Vec3> holes;
  for (const Ref<SpriteMask>& hole : _masks) {
    if (hole->GetNode()->ActiveInHierarchy()) holes.push_back(hole->GetNode()->Position());
  }
  if (holes.empty()) return ScreenCenter;
  float rowY = above ? 0 : std::numeric_limits<float>::max();
  for (const Vec3& at : holes) rowY = above ? std::max(rowY, at.y) : std::min(rowY, at.y);
  float sum = 0;
  int count = 0;
  for (const Vec3& at : holes) {
    if (std::abs(at.y - rowY) > RowTolerance) continue;
    sum += at.x;
    ++count;
  }
  return {sum / count, rowY, 0};
}

// Works out x and y only; z comes from `current`, so that moving a thing does not change its
// depth. Above and below suit blocks, HUD parts and an undimmed scene; for AllBlocks, EndPoint and
// ChallengeModeEnemyLine they throw.
std::optional<Vec3> TutorialLayer::PositionOf(const TutorialDataPosition& position,
                                              Vec3 current) const {
  const Vec3 offset = Offset(position);
  const auto placed = [current](Vec3 at) { return Vec3(at.x, at.y, current.z); };
  switch (position.Type) {
    case EPosType::AboveDimmedPos:
    case EPosType::BelowDimmedPos: {
      const bool above = position.Type == EPosType::AboveDimmedPos;
      if (IsHudTarget(_currentDimmedTarget)) {
        const auto element = ProjectExtensionMethod::ToUiElement(_currentDimmedTarget);
        // Above and below give the same point here; the script's offset alone sets the thing apart
        // from the element.
        return placed(Match3::Ui()->GetUiPosition(Local, element) + offset);
      }
      if (_currentDimmedTarget == EDimmedTarget::None) return placed(ScreenCenter);
      if (_currentDimmedTarget == EDimmedTarget::Blocks) {
        return placed(DimmedRowPosition(above) + offset);
      }
      break;
    }
    case EPosType::BlockIndex:
      if (position.Target < 0) {
        Log::Warning("튜토리얼 데이터 딤드 인덱스 미설정");
        return placed(ScreenCenter);
      }
      return placed(CellCenter(position.Target) + offset);
    case EPosType::Center: return placed(ScreenCenter + offset);
    case EPosType::TouchData: {
      const int cell = TutorialManager::Instance()->GetCurrentSceneTouchIndex();
      if (cell < 0) return std::nullopt;
      return placed(CellCenter(cell) + offset);
    }
    case EPosType::AnchorPosBottom: return std::nullopt;
  }
  throw std::out_of_range(Format("Position {0} does not go with target {1}", ToInt(position.Type),
                                 ToInt(_currentDimmedTarget)));
}

void TutorialLayer::SetPosition(const std::optional<TutorialDataPosition>& position,
                                Ref<Node> object) {
  // With no position the default applies: Center with an offset of (-1, -1), which is (359, 639).
  const TutorialDataPosition where = position.value_or(TutorialDataPosition{});
  if (where.Type == EPosType::AnchorPosBottom) {
    const Ref<RectTransform> rect = object->GetComponent<RectTransform>();
    if (!rect) return;
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    rect->SetAnchoredPosition(Vec2(Offset(where)));
    return;
  }
  if (const auto at = PositionOf(where, object->Position())) object->SetPosition(*at);
}

void TutorialLayer::SetText(const TutorialDataText& data) {
  const Ref<RectTransform> rect = txtTutorialText->GetRect();
  // An earlier scene may have anchored the text to the bottom edge, and those anchors last, so
  // they are set back to the middle before this scene's position is applied.
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetSizeDelta({canvas->Size().x, TextHeight});
  txtTutorialText->SetActive(true);
  txtTutorialText->SetText(WithPrices(data.Contents));
  imgTextBg->SetActive(data.ShowBg);
  SetPosition(data.Position, txtTutorialText->GetNode());
  imgTextBg->GetRect()->SetAnchoredPosition(rect->AnchoredPosition());
  // The panel wraps the words and no more, so that it leaves the board and the HUD around them.
  const Vec2 words = txtTutorialText->InkRect().Size();
  // Words of 400 by 80 ask for a panel of 464 by 116; the text box, 300 high, is the upper limit.
  imgTextBg->GetRect()->SetSizeDelta(glm::min(words + TextPadding, rect->Size()));
}

void TutorialLayer::SetArrow(const TutorialDataArrow& data) {
  if (!_tutorialArrow) return;
  const Ref<Node> arrow = _tutorialArrow->GetNode();
  _tutorialArrow->SetActive(true);
  SetPosition(data.Pos, arrow);
  arrow->SetLocalZ(0);
  arrow->SetLocalRotation(static_cast<float>(data.Rotate));
  // Never pooled: the overlay made this arrow itself and shows it again in later scenes.
  switch (data.Type) {
    case TutorialManager::EArrowType::Focus:
      _tutorialArrow->Play("TutorialArrowAnim_focus", nullptr, false);
      return;
    case TutorialManager::EArrowType::Swap:
      _tutorialArrow->Play("TutorialArrowAnim_swap", nullptr, false);
      return;
  }
  throw std::out_of_range(Format("Unknown tutorial arrow {0}", ToInt(data.Type)));
}

void TutorialLayer::SetBubble(const TutorialDataBubble& data) {
  imgBubble->SetActive(true);
  SetPosition(data.Pos, imgBubble->GetNode());
  const TutorialDataSize size = data.Size.value_or(TutorialDataSize{});
  imgBubble->GetRect()->SetSizeDelta(
      {static_cast<float>(size.Width), static_cast<float>(size.Height)});
  // The arrow hangs below the bubble: a height of 120 puts it at y = -65. A bubble without a size
  // is 0 by 0, with the arrow at -5.
  imgBubbleArrow->GetRect()->SetAnchoredPosition(
      {static_cast<float>(data.ArrowX), -size.Height * 0.5f - 5});
}

// Undoes what the setters showed, and may be called when nothing is shown. The shade keeps its
// alpha, so two dimmed scenes in a row do not flicker; the caller fades it when it has to go.
void TutorialLayer::ClearLastScene() {
  for (const Ref<BlockObject>& block : _maskReleasedBlocks) {
    if (block) block->SetMask(true);
  }
  for (const Ref<SpriteMask>& hole : _masks) hole->SetActive(false);
  maskContainer->SetActive(false);
  txtTutorialText->SetActive(false);
  imgBubble->SetActive(false);
  imgTextBg->SetActive(false);

  // Reset so that a following scene without a dimmed part is not placed by the old target.
  _currentDimmedTarget = EDimmedTarget::None;
  ObserverManager::Instance()->Notify(EObserverKey::TutorialDimmedUiFocusOff);
  if (_tutorialArrow) _tutorialArrow->SetActive(false);

  if (std::exchange(_endPointObjectFocused, false)) {
    LocalBackground()->FocusEndPointForTutorial(false);
  }
  if (std::exchange(_enemyLineFocused, false)) {
    LocalBackground()->FocusChallengeModeEnemyLine(false);
  }
}

// ClearLastScene() has to run first, while the list of blocks and the arrow still exist. The
// overlay's own node is left for the caller to destroy. The arrow pointer is emptied, so a second
// call finds nothing to destroy.
void TutorialLayer::Dispose() {
  ClearLastScene();
  _btnClickAsObservable.Dispose();
  _maskReleasedBlocks.clear();
  if (const Ref<AnimationEffect> arrow = std::exchange(_tutorialArrow, nullptr)) {
    arrow->GetNode()->Destroy();
  }
}

}  // namespace Lumaris
