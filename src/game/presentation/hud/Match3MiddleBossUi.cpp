/*
 * Writes the seconds it is sent as a clock, and blanks the text when the boss spawns or no time is
 * given.
 */
#include "game/presentation/hud/Match3MiddleBossUi.h"

#include "game/presentation/hud/HudUtil.h"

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
  // The spawn event, and a time event without a value, both become -1, which clears the text.
  const int seconds = key == EObserverKey::Match3UiRemainBossTime ? param.Get(key, -1) : -1;
  // 125 seconds read 02:05. Minutes are not wrapped into hours, so 3700 seconds read 61:40.
  txtRemainBossTime->SetText(seconds < 0 ? ""
                                         : Format("{0:00}:{1:00}", seconds / 60, seconds % 60));
}

void Match3MiddleBossUi::AddDrawnRects(std::vector<Rect>& rects) const {
  // An empty text still has a rect, so it is left out here.
  if (txtRemainBossTime->GetText().empty()) return;
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(txtRemainBossTime->GetNode()))
    rects.push_back(*drawn);
}

}  // namespace Lumaris
