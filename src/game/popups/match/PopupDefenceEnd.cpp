#include "game/popups/match/PopupDefenceEnd.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/MatchClaim.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/match/Match3Config.h"
#include "game/popups/common/LoadingEffect.h"
#include "game/popups/match/DefenceUserInfo.h"
#include "game/popups/matchmaking/MatchAnalytics.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {
namespace {

constexpr Vec2 CoOpOkPosition{0, -508};
constexpr Vec2 PvpOkPosition{0, -418};
constexpr double UntouchableSeconds = 1;
constexpr double AutoResultSeconds = 4;
constexpr double RewardSoundSeconds = 0.1;
constexpr double PanelMoveSeconds = 0.317;
constexpr double RewardSeconds = 1.5;
constexpr float SpinnerSize = 40;

}  // namespace

void PopupDefenceEnd::BindFields(Fields& fields) {
  PopupMatchEndBase::BindFields(fields);
  BIND(objCoOp, txtCoOpWave, objCoOpKeys, txtCoOpKeys, objPvpReward, btnScreenTouch, userItem,
       opponentItem, opponentStripe, partnerStripe);
}

void PopupDefenceEnd::PreOpen() {
  PopupMatchEndBase::PreOpen();
  _isCoOp = Match3Config::IsCoOpMode();
  _isMatchWithFriend = IsFriendMatch();
  userItem->SetUp(true);
  opponentItem->SetUp(false);
  objCoOp->SetActive(_isCoOp);
  objPvpReward->SetActive(!_isCoOp);
  if (_isCoOp) {
    opponentStripe->SetSprite(partnerStripe);
    ShowCoOpFigures();
    SoundManager::PlaySfx("sfx_result_coop");
  } else {
    // The result that the backend settled where the claim's answer holds it: the title tells it.
    const std::optional<VersusSettlement>& settled = VersusSettled();
    SoundManager::PlaySfx(DefenceUserInfo::ResultSound(settled ? settled->Result
                                                       : _win  ? "win"
                                                               : "lose"));
  }
  btnOk->SetActive(_isCoOp);
  btnOk->GetRect()->SetAnchoredPosition(_isCoOp ? CoOpOkPosition : PvpOkPosition);
  LogMatchStep(Match3Config::IsGameWithFriend ? "friends_result" : "quick_match_result");
}

void PopupDefenceEnd::OnPostActive() {
  if (_isCoOp) return;
  userItem->ShowWinLose(_win, true);
  opponentItem->ShowWinLose(!_win, false);
  // Where the claim's answer already holds how the backend settled the match, the titles tell
  // that; else the screen's own result, until the settlement comes (`ShowPvpResult`, or between
  // friends `OfferPvpResultView`).
  ShowSettledTitles();
}

void PopupDefenceEnd::ShowSettledTitles() {
  const std::optional<VersusSettlement>& settled = VersusSettled();
  if (!settled) return;
  const std::string& result = settled->Result;
  userItem->ShowSettledTitle(result, true);
  opponentItem->ShowSettledTitle(result == "win"    ? "lose"
                                 : result == "lose" ? "win"
                                                    : result,
                                 false);
}

void PopupDefenceEnd::ShowCoOpFigures() {
  // The wave that the backend paid to, the last that the player was in the room for, where its
  // record has come; until then the one reached here, which the claim told.
  const std::optional<CoOpSettlement>& settled = CoOpSettled();
  txtCoOpWave->SetText(
      HudUtil::WaveText(settled ? settled->Wave : WaveSystem::Instance()->LastGameWave + 1));
  // What the wave paid, before it flies into the key box; nothing, said so, for a match that its
  // room undid, as a versus result shows nothing won.
  const int keys = settled ? settled->Keys : 0;
  objCoOpKeys->SetActive(keys > 0 || IsLastClaimUndone());
  txtCoOpKeys->SetText(Format(LocaleUtil::ToLocale("REWARD_COOP_KEY_COUNT"), keys));
}

Task<> PopupDefenceEnd::AwaitCoOpFigures() {
  // A claim answered before the backend settled its match: a spinner where the keys go.
  // Placed as the keys are in their part: a row that is not shown is not laid out.
  const Ref<LoadingEffect> spinner = co_await LoadingEffect::DisplayAt(
      objCoOp, RectOf(objCoOpKeys)->AnchoredPosition(), SpinnerSize);
  if (IsClosing()) co_return LoadingEffect::Hide(spinner);
  co_await AwaitSettlement();
  LoadingEffect::Hide(spinner);
  ShowCoOpFigures();
}

void PopupDefenceEnd::PostOpen() {
  if (!_isCoOp) {
    _presentation = OfferPvpResultView();
  } else if (IsSettlementAwaited()) {
    _presentation = AwaitCoOpFigures();
  }
}

Task<> PopupDefenceEnd::OfferPvpResultView() {
  const bool isSettlementAwaited = IsSettlementAwaited();
  co_await WaitSeconds(UntouchableSeconds);
  btnScreenTouch->SetActive(true);
  SetButtonAction(btnScreenTouch, [this] { OnBtnScreenTouchClicked(); });
  if (_isMatchWithFriend) {
    // Such a match has no view of its stakes, so the titles alone tell how the backend settled a
    // claim that it answered first, once the record comes: the give-up that the other's broken
    // link turned into a win, say. The watch for the record asks for as long as this waits.
    if (!isSettlementAwaited) co_return;
    co_await AwaitSettlement();
    const std::optional<VersusSettlement>& settled = VersusSettled();
    if (settled && settled->Result != (_win ? "win" : "lose")) {
      SoundManager::PlaySfx(DefenceUserInfo::ResultSound(settled->Result));
    }
    co_return ShowSettledTitles();
  }
  co_await WaitSeconds(AutoResultSeconds);
  _presentation = ShowPvpResultView();
}

void PopupDefenceEnd::OnBtnScreenTouchClicked() {
  if (!_isMatchWithFriend) {
    _presentation.Stop();
    _presentation = ShowPvpResultView();
  } else if (IsClosable()) {
    ClosePopup();
  }
}

Task<> PopupDefenceEnd::ShowPvpResultView() {
  btnScreenTouch->SetActive(false);
  HudUtil::Restart(GetAnimator(), "PopupDefenceEnd_pvpResult");
  co_await WaitSeconds(RewardSoundSeconds);
  SoundManager::PlaySfx("sfx_result_reward");
  co_await WaitSeconds(PanelMoveSeconds);
  opponentItem->SetActive(false);
  userItem->ShowPvpResult(_win);
  co_await WaitSeconds(RewardSeconds);
  btnOk->SetActive(true);
}

void PopupDefenceEnd::PreClose() {
  PopupMatchEndBase::PreClose();
  _presentation.Stop();
  btnScreenTouch->SetActive(false);
  userItem->Hide();
  opponentItem->Hide();
}

void PopupDefenceEnd::PostClose() {
  userItem->Destroy();
  opponentItem->Destroy();
}

std::string PopupDefenceEnd::GetAnimationOpenLabel() const {
  return _isCoOp ? "PopupDefenceEnd_showCoop" : "PopupDefenceEnd_showPvp";
}

std::string PopupDefenceEnd::GetAnimationCloseLabel() const {
  return _isCoOp ? "PopupDefenceEnd_hideCoop" : "PopupDefenceEnd_hidePvp";
}

}  // namespace Lumaris
