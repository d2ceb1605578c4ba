/*
 * Shows and hides the bubble with the critical hit figures. Both ways go through `Hide`, which
 * stops the running timer and fade, so an old one cannot cut a new showing short.
 */
#include "game/lobby/deck/LobbyDeckCriticalInfo.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr float FadeSeconds = 0.5f;
constexpr double ShownSeconds = 5;
constexpr int DefaultCriticalRatio = 5;

}  // namespace

void LobbyDeckCriticalInfo::BindFields(Fields& fields) { BIND(bubble, txtInfo); }

void LobbyDeckCriticalInfo::Show() {
  // Resets alpha to 0, so the fade in starts from transparent even if the bubble was visible.
  Hide(false);
  txtInfo->SetText(
      Format(LocaleUtil::ToLocale("LOBBY_DECK_CRITICAL_INFO"),
             StaticsExtensions::GetSystem(StaticSystem::InGameCriticalRatio, DefaultCriticalRatio),
             ServerModel::Instance()->GetCriticalDamage()));
  bubble->SetActive(true);
  TweenAlpha(bubble, 1, FadeSeconds);
  _isActive = true;
  // Counted from the start of the fade in: 5 seconds leave 4.5 at full strength.
  _autoHide = CallAfter(this, ShownSeconds, [this] { Hide(true); });
}

void LobbyDeckCriticalInfo::Hide(bool tween) {
  // Cleared before the fade out ends, so a touch during it shows the bubble again.
  _isActive = false;
  _autoHide.Stop();
  KillTweens(bubble);
  if (tween) {
    TweenAlpha(bubble, 0, FadeSeconds).OnComplete(this, [this] { bubble->SetActive(false); });
    return;
  }
  bubble->SetAlpha(0);
  bubble->SetActive(false);
}

}  // namespace Lumaris
