#include "game/lobby/seasonpass/UiSeasonPassScrollView.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/data/statics/Statics.h"
#include "game/lobby/seasonpass/UiSeasonPassNotEnoughExpBubble.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

// The bar's end, measured from where the last level's cell leaves off.
constexpr float TrackEndInset = 20;
constexpr float FullFillOvershoot = 30;
constexpr float FullMarkerInset = 38;
/// Where in the view the marker is kept, from the third level on.
constexpr float MarkerViewX = 350;
constexpr int FirstScrolledLevel = 2;

/// A cell further than this from the middle of the world leaves no room for the bubble.
constexpr float BubbleReach = 270;
constexpr float BubbleClearance = 50;
constexpr float BubbleOffsetX = -22;
constexpr float BubbleScrollSeconds = 0.2f;
/// The list reports the last step of its move a frame later, and a move hides the bubble.
constexpr double BubbleSettleSeconds = 0.25;
constexpr double BubbleSeconds = 1.5;

int AccountExp() { return SaturateToInt(ServerModel::Instance()->UserInit.Attr.SeasonPass.Exp); }

auto LevelsOf(int season) {
  return Statics::Instance()->SeasonPass.Where(
      [season](const StaticSeasonPass& row) { return row.Season == season; });
}

}  // namespace

void UiSeasonPassScrollView::BindFields(Fields& fields) {
  ScrollViewController::BindFields(fields);
  BIND(imgSliderBg, imgSlider, imgExpCurrent, txtExpCurrent, objNotEnoughExp);
}

void UiSeasonPassScrollView::OnAwake() {
  OwnNode().GetComponent<ScrollView>()->ValueChanged.Subscribe(
      this, [this](Vec2) { HideNotEnoughExpBubble(); });
}

void UiSeasonPassScrollView::OnEnable() {
  using enum EObserverKey;
  Listen({LobbyHomeShowSeasonPassNotEnoughExp, LobbyHomeHideSeasonPassNotEnoughExp,
          LobbyShopSeasonPassPurchased, LobbyCurrencyUpdateReady, LobbyCurrencyUpdateProgress,
          LobbyCurrencyUpdateComplete});
}

void UiSeasonPassScrollView::OnReceive(EObserverKey key, Hashtable& param) {
  switch (key) {
    case EObserverKey::LobbyShopSeasonPassPurchased: return ReloadData(false, true);
    case EObserverKey::LobbyHomeHideSeasonPassNotEnoughExp: return HideNotEnoughExpBubble();
    case EObserverKey::LobbyHomeShowSeasonPassNotEnoughExp:
      if (!param.ContainsKey("item_id") || !param.ContainsKey("paid_item")) return;
      _bubbleRun.Stop();
      _bubbleRun = DisplayNotEnoughExp(param.Get("item_id", 0), param.Get("paid_item", false));
      return;
    default: return OnDelivery(key, param);
  }
}

void UiSeasonPassScrollView::OnDelivery(EObserverKey key, const Hashtable& param) {
  if (CurrencyDelivery::TypeOf(param) != CurrencyRewardType::SeasonPassExp) return;
  if (key == EObserverKey::LobbyCurrencyUpdateComplete) return SetExp(AccountExp());
  if (key == EObserverKey::LobbyCurrencyUpdateReady) {
    _delivery = OldAndNewValue::Reaching(AccountExp(), CurrencyDelivery::CountOf(param));
  }
  SetExp(_delivery.At(CurrencyDelivery::ProgressOf(param)));
}

void UiSeasonPassScrollView::UpdateData(int seasonId) {
  const auto levels = LevelsOf(seasonId);
  if (levels.empty()) return;
  if (std::exchange(_season, seasonId) != seasonId) {
    std::vector<UiSeasonPassCellData> cells{{UiSeasonPassCellData::Empty}};
    for (const auto& level : levels) cells.push_back({level->Id});
    SetCellData(std::move(cells));
  } else {
    // Not only for new experience: a season that repeats its levels has also undone the claims.
    ReloadData(false, true);
  }
  SetExp(AccountExp());
}

void UiSeasonPassScrollView::SetExp(int exp) {
  const auto levels = LevelsOf(_season);
  if (levels.empty()) return;
  imgExpCurrent->SetActive(exp != 0);
  txtExpCurrent->SetText(ToText(exp));

  const float span = Content()->Width() - SliderInitialValue - defaultCellSize;
  imgSliderBg->GetRect()->SetSizeDelta({span - TrackEndInset, SliderHeight});
  if (exp >= levels.back()->Exp) {
    imgSlider->GetRect()->SetSizeDelta({span + FullFillOvershoot, SliderHeight});
    imgExpCurrent->GetRect()->SetAnchoredX(span + SliderArrowInitialValue - FullMarkerInset);
    // Past the last view on purpose: `ScrollTo` clamps it to the list's end.
    ScrollTo(-Content()->Width());
    return;
  }

  // Below the first level the fraction clamps to 0, leaving the marker on the first level.
  int reached = 0;
  while (reached + 2 < std::ssize(levels) && levels[reached + 1]->Exp <= exp) ++reached;
  const float nextExp = levels[std::min<size_t>(reached + 1, levels.size() - 1)]->Exp;
  const float steps = levels[reached]->Index - 1 + InverseLerp(levels[reached]->Exp, nextExp, exp);
  const float length = steps * (defaultCellSize + spacing);
  const float markerX = length + SliderArrowInitialValue;
  imgSlider->GetRect()->SetSizeDelta({length + SliderInitialValue, SliderHeight});
  imgExpCurrent->GetRect()->SetAnchoredX(markerX);
  ScrollTo(reached >= FirstScrolledLevel ? MarkerViewX - markerX : 0);
}

void UiSeasonPassScrollView::ScrollTo(float contentX) {
  MoveTo({Clamp(contentX, OwnRect().Width() - Content()->Width(), 0), 0}, 0);
}

Ref<UiSeasonPassCell> UiSeasonPassScrollView::FindCell(int itemId) const {
  for (const Ref<RecyclingCell>& each : Cells()) {
    const auto cell = each.As<UiSeasonPassCell>();
    if (cell && cell->ActiveSelf() && cell->ItemId() == itemId) return cell;
  }
  return nullptr;
}

Task<> UiSeasonPassScrollView::DisplayNotEnoughExp(int itemId, bool isPaidItem) {
  const Ref<UiSeasonPassCell> cell = FindCell(itemId);
  if (!cell) co_return;
  const float bubbleX = cell->GetRect()->AnchoredPosition().x + BubbleOffsetX;

  const float worldX = cell->GetNode()->Position().x;
  if (std::abs(worldX) > BubbleReach) {
    // Hidden now, not by the move a frame later, so it never shows over the moving list.
    if (objNotEnoughExp->IsDisplaying) objNotEnoughExp->Hide();
    const float distance = std::abs(worldX) - BubbleReach + BubbleClearance;
    Move({worldX > 0 ? -distance : distance, 0}, BubbleScrollSeconds);
    co_await WaitSeconds(BubbleSettleSeconds);
  }
  RectOf(objNotEnoughExp->GetNode())->SetAnchoredX(bubbleX);
  std::optional<Rect> badge;
  if (imgExpCurrent->ActiveSelf()) badge = imgExpCurrent->GetRect()->WorldRect();
  // Near the list's start nothing scrolls it: an asked level right of the middle with the badge
  // nearly at it left the body no room beside the badge, and it stood over it. The list moves as
  // far as it can to make that room.
  if (badge) {
    const float room = Content()->AnchoredPosition().x - (OwnRect().Width() - Content()->Width());
    const float move = std::min(ContentUnits(objNotEnoughExp->MoveToClear(*badge)), room);
    if (move > 0) {
      if (objNotEnoughExp->IsDisplaying) objNotEnoughExp->Hide();
      Move({-move, 0}, BubbleScrollSeconds);
      co_await WaitSeconds(BubbleSettleSeconds);
      badge = imgExpCurrent->GetRect()->WorldRect();
    }
  }
  objNotEnoughExp->Display(isPaidItem, badge);
  co_await WaitSeconds(BubbleSeconds);
  HideNotEnoughExpBubble();
}

void UiSeasonPassScrollView::HideNotEnoughExpBubble() {
  if (!objNotEnoughExp->IsDisplaying) return;
  _bubbleRun.Stop();
  objNotEnoughExp->Hide();
}

float UiSeasonPassScrollView::ContentUnits(float worldLength) const {
  const Ref<Node> parent = Content()->GetNode()->Parent();
  return parent->InverseTransformPoint({worldLength, 0, 0}).x -
         parent->InverseTransformPoint({0, 0, 0}).x;
}

Vec3 UiSeasonPassScrollView::GetCurrentExpPosition() const {
  return imgExpCurrent->GetNode()->Position();
}

}  // namespace Lumaris
