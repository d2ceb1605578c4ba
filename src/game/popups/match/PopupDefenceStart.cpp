#include "game/popups/match/PopupDefenceStart.h"

#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "game/framework/sound/SoundManager.h"
#include "game/popups/match/DefenceUserInfo.h"

namespace Lumaris {
namespace {

constexpr double ShownSeconds = 2;

}  // namespace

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
  CallAfter(this, ShownSeconds, [this] { ClosePopup(); });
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
