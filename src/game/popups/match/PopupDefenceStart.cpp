/*
 * Runs the intro on a timer, with no button of its own. Both panels are filled before the opening
 * animation, hidden as the closing one begins, and destroyed once it is over.
 */
#include "game/popups/match/PopupDefenceStart.h"

#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "game/framework/sound/SoundManager.h"
#include "game/popups/match/DefenceUserInfo.h"
#include "protocol/MatchRules.h"

namespace Lumaris {

void PopupDefenceStart::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(localUserInfo, remoteUserInfo);
}

void PopupDefenceStart::PreOpen() {
  localUserInfo->SetUp(true);
  remoteUserInfo->SetUp(false);
  SoundManager::PlaySfx("sfx_ingame_intro");
}

void PopupDefenceStart::PostOpen() {
  // The countdown starts only when the popup has opened, so the opening animation doesn't shorten
  // the time shown.
  CallAfter(this, MatchRules::MatchIntroShownSeconds, [this] { ClosePopup(); });
}

void PopupDefenceStart::PreClose() {
  localUserInfo->Hide();
  remoteUserInfo->Hide();
}

void PopupDefenceStart::PostClose() {
  localUserInfo->Destroy();
  remoteUserInfo->Destroy();
}

}  // namespace Lumaris
