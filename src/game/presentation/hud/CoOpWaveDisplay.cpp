/*
 * Shows the wave banner by fading two images and a text in and, after a pause, out again. Display
 * sets the text and starts Show, whose task stays in `_showing` so that the next wave can stop it.
 */
#include "game/presentation/hud/CoOpWaveDisplay.h"

#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3Config.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {
namespace {

constexpr float FadeSeconds = 0.6f;
constexpr double ShownSeconds = 1.5;

}  // namespace

void CoOpWaveDisplay::BindFields(Fields& fields) { BIND(imgLeftTop, imgRightTop, txtWave); }

void CoOpWaveDisplay::Display(int waveNumber) {
  if (Match3Config::IsPvpMode()) return;
  if (Match3Config::IsSoloEvent()) {
    ObserverManager::Instance()->Notify(EObserverKey::Match3BlockCancelSwitch);
  }
  SetActive(true);
  txtWave->SetText(HudUtil::WaveText(waveNumber));
  // Otherwise the earlier wave's timer would go on and fade the new banner out too soon.
  _showing.Stop();
  _showing = Show();
}

Task<> CoOpWaveDisplay::Show() {
  FadeTo(1);
  // Counted from the start of the fade in, which is not awaited: 0.6 of the 1.5 seconds go to
  // fading, 0.9 are at full strength.
  co_await WaitSeconds(ShownSeconds);
  FadeTo(0);
}

void CoOpWaveDisplay::FadeTo(float alpha) {
  HudUtil::FadeTo(imgLeftTop, alpha, FadeSeconds);
  HudUtil::FadeTo(imgRightTop, alpha, FadeSeconds);
  HudUtil::FadeTo(txtWave, alpha, FadeSeconds);
}

}  // namespace Lumaris
