/*
 * Runs the result screen of a solo event's match. The base class prepares the player's panel and
 * hides the OK button, then, once open, awaits the subclass's `ShowResult` and brings the button
 * back after a delay. Closing hides the panel first and destroys what it made only when the popup
 * has closed.
 */
#include "game/popups/events/PopupEventEnd.h"

#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Text.h"
#include "game/app/MatchClaim.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/events/solo/SoloEvent.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/popups/match/DefenceUserInfo.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/server/records/EventRecords.h"

namespace Lumaris {
namespace {

constexpr double WaveBannerSeconds = 0.5;
constexpr double BannerLeaveSeconds = 0.417;
constexpr double OkDelaySeconds = 1.5;

}  // namespace

void PopupEventEnd::BindFields(Fields& fields) {
  PopupMatchEndBase::BindFields(fields);
  BIND(userInfo);
}

void PopupEventEnd::PreOpen() {
  PopupMatchEndBase::PreOpen();
  userInfo->SetUp(true);
  SoundManager::PlaySfx("sfx_result_coop");
  btnOk->SetActive(false);
}

Task<> PopupEventEnd::Present() {
  co_await ShowResult();
  // The button comes 1.5 s after the result: about 2.4 s after opening for the support tower,
  // whose result itself waits 0.5 and 0.417 s.
  co_await WaitSeconds(OkDelaySeconds);
  // The popup may have begun to close during the waits.
  if (!IsClosing()) btnOk->SetActive(true);
}

void PopupEventEnd::PlayState(std::string_view state) { HudUtil::Restart(GetAnimator(), state); }

void PopupEventEnd::PreClose() {
  PopupMatchEndBase::PreClose();
  userInfo->Hide();
}

void PopupEventEnd::PostClose() { userInfo->Destroy(); }

void PopupEventSupportTowerEnd::BindFields(Fields& fields) {
  PopupEventEnd::BindFields(fields);
  BIND(txtWave);
}

void PopupEventSupportTowerEnd::PreOpen() {
  PopupEventEnd::PreOpen();
  // A `LastGameWave` of 9 is shown as 10, on the banner and in the panel alike.
  _wave = WaveSystem::Instance()->LastGameWave + 1;
  txtWave->SetText(HudUtil::WaveText(_wave));
}

Task<> PopupEventSupportTowerEnd::ShowResult() {
  co_await WaitSeconds(WaveBannerSeconds);
  PlayState("PopupEventSupportTowerEnd_result");
  co_await WaitSeconds(BannerLeaveSeconds);
  userInfo->ShowSoloSupportResult(_wave);
}

// Not a coroutine: it does its work at once and returns an empty task, so only the OK delay
// follows.
Task<> PopupEventChallengeModeEnd::ShowResult() {
  const auto* match = SoloModeManager::Instance()->ChallengeOfThisMatch();
  PlayState("PopupEventChallengeModeEnd_result");
  // Without the event's record there is nothing to compare: the result shows no times. A run that
  // counted stands against the best before it; one that did not, against the best that the
  // backend holds, which it left as it was.
  const int best = !match            ? 0
                   : EventGoldPaid() ? match->LastBestRecord()
                                     : static_cast<int>(SoloEvent::ChallengeMode.Standing().Score);
  userInfo->ShowChallengeModeResult(match ? match->PlayTime() : 0, best);
  return {};
}

}  // namespace Lumaris
