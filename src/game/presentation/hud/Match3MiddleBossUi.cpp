#include "game/presentation/hud/Match3MiddleBossUi.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"

namespace Lumaris {

void Match3MiddleBossUi::BindFields(Fields& fields) { BIND(txtRemainBossTime); }

void Match3MiddleBossUi::Init() {
  txtRemainBossTime->SetText("");
  ObserverManager::Instance()->Register(this, EObserverKey::Match3UiRemainBossTime);
  ObserverManager::Instance()->Register(this, EObserverKey::Match3UiSpawnBossTime);
}

void Match3MiddleBossUi::OnReceive(EObserverKey key, Hashtable& param) {
  const int seconds = key == EObserverKey::Match3UiRemainBossTime ? param.Get(key, -1) : -1;
  txtRemainBossTime->SetText(seconds < 0 ? ""
                                         : Format("{0:00}:{1:00}", seconds / 60, seconds % 60));
}

}  // namespace Lumaris
