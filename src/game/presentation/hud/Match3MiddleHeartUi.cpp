/*
 * Shows the rows of hearts that suit the mode, dims the lost ones and plays an effect on the heart
 * just lost. Init and Clear only set which parts are visible, while Rejoin also brings back the
 * counts kept in the room's properties. Both live and restored counts are drawn by UpdateHeartHp.
 * For the tutorial, a canvas is added to one row or to the whole container while it has the focus,
 * and taken away afterwards.
 */
#include "game/presentation/hud/Match3MiddleHeartUi.h"

#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/goal/EndPointController.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/realtime/RelayHelper.h"

namespace Lumaris {
namespace {

constexpr float LostHeartAlpha = 0.2f;
constexpr int FocusSortingOrder = 3;

}  // namespace

void Match3MiddleHeartUi::BindFields(Fields& fields) {
  BIND(rtPvpModeContainer, rtCoOpModeContainer, rtPvpLocalHeartContainer, rtPvpRemoteHeartContainer,
       imgPvpLocalHearts, imgPvpRemoteHearts);
}

void Match3MiddleHeartUi::Init() {
  HudUtil::PlaceBetweenBoards(rtPvpModeContainer);
  ShowPvpHearts();
  HudUtil::ListenForFocus(this);
}

void Match3MiddleHeartUi::Rejoin() {
  namespace Key = RelayHelper::CustomProperty;
  ShowPvpHearts();
  // The room's heart counts are read back in versus only; the other modes need just the visibility
  // set above.
  if (!Match3Config::IsPvpMode()) return;
  GroupableObject::ForEachGroup([this](int groupId) {
    // The room stores hearts by actor number and not by group, so each group is first matched to
    // the lower or the higher actor.
    const char* key = RelayHelper::IsLowerActorNumberByGroupId(groupId)
                          ? Key::RemainHeartLowerActor
                          : Key::RemainHeartHigherActor;
    // Without a stored count the row stays as it is. Going on with the default of 0 would show
    // every heart as lost.
    if (RelayHelper::HasRoomProperty(key)) {
      const int hearts = RelayHelper::GetRoomProperty(key, 0, {0, Match3Config::TotalGoalHp});
      UpdateHeartHp(groupId, Match3::EndPoints[groupId]->HeartsBorneOut(hearts));
    }
  });
}

void Match3MiddleHeartUi::ShowPvpHearts() {
  const bool isVersus = Match3Config::IsPvpMode();
  rtPvpModeContainer->SetActive(isVersus);
  rtCoOpModeContainer->SetActive(Match3Config::IsCoOpMode());
  // The local row is also switched on in the single support tower, where there is no opponent's
  // row to show.
  for (const Ref<Image>& heart : imgPvpLocalHearts) {
    heart->SetActive(isVersus || Match3Config::IsSingleSupportTower());
  }
  for (const Ref<Image>& heart : imgPvpRemoteHearts) heart->SetActive(isVersus);
}

void Match3MiddleHeartUi::UpdateHeartHp(int groupId, int hp) {
  if (Match3Config::IsCoOpMode()) return;
  const std::vector<Ref<Image>>& hearts = HeartsOf(groupId);
  // With three hearts and an hp of 2, hearts 0 and 1 are opaque and heart 2 drops to an alpha of
  // 0.2.
  for (int i = 0; i < std::ssize(hearts); ++i) hearts[i]->SetAlpha(i < hp ? 1 : LostHeartAlpha);
  // hp is also the index of the first lost heart. A full row has none, and a negative hp would
  // index outside the list, so both are passed over. A loss of several hearts at once plays one
  // effect.
  if (hp >= 0 && hp < std::ssize(hearts)) PlayLostHeart(groupId, hearts[hp]);
}

// The heart is taken by value because the coroutine still needs it after the wait, when a
// reference to the caller's could be gone.
Task<> Match3MiddleHeartUi::PlayLostHeart(int groupId, Ref<Image> heart) {
  const auto effects = Match3::Effects[groupId];
  if (!effects) co_return;
  const EEffectType type = groupId == Match3Config::LocalUserGroupId ? EEffectType::LoseLifeLocal
                                                                     : EEffectType::LoseLifeRemote;
  const auto effect = co_await ParticleEffect::PlayAsync(type, effects->EffectLayerTransform, true);
  // The effect can be placed only once it has loaded, and loading may yield nothing.
  if (effect) effect->GetNode()->SetXY(heart->GetNode()->Position());
}

Vec3 Match3MiddleHeartUi::GetHeartUiPosition(int groupId) const {
  // Needs at least one heart bound in the row, since front() on an empty list is undefined.
  return HeartsOf(groupId).front()->GetNode()->Position();
}

void Match3MiddleHeartUi::OnReceive(EObserverKey key, Hashtable& param) {
  if (key == EObserverKey::TutorialDimmedUiFocusOff) SetDimmedFocusOff();
  if (HudUtil::IsFocusOn(key, param, TutorialManager::EDimmedTarget::HeartUi)) {
    // An event that names no group gives -1, which puts the focus on both rows.
    SetDimmedFocusOn(param.Get("group", -1));
  }
}

void Match3MiddleHeartUi::SetDimmedFocusOn(int groupId) {
  // The old canvas goes first, because _dimmedCanvas can remember only one and an earlier one
  // would be left on its node.
  SetDimmedFocusOff();
  Ref<Node> target = groupId == Match3Config::LocalUserGroupId ? rtPvpLocalHeartContainer
                                                               : rtPvpRemoteHeartContainer;
  // The choice above also sends -1 to the remote row, so this line has to come after it.
  if (groupId == -1) target = rtPvpModeContainer->GetNode();
  _dimmedCanvas = target->AddComponent<Canvas>();
  _dimmedCanvas->SetSortingLayer(Match3Config::SortingLayerUi);
  _dimmedCanvas->SetSortingOrder(FocusSortingOrder);
}

void Match3MiddleHeartUi::SetDimmedFocusOff() {
  if (_dimmedCanvas) _dimmedCanvas->DestroyComponent();
}

void Match3MiddleHeartUi::AddDrawnRects(std::vector<Rect>& rects) const {
  // The rows are measured one by one, so that the space between them does not count as drawn.
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(rtPvpLocalHeartContainer))
    rects.push_back(*drawn);
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(rtPvpRemoteHeartContainer))
    rects.push_back(*drawn);
}

}  // namespace Lumaris
