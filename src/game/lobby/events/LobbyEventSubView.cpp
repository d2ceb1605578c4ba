#include "game/lobby/events/LobbyEventSubView.h"

#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Text.h"
#include "game/events/solo/EventCountdown.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/events/LobbyEvent.h"

namespace Lumaris {
namespace {

/// Lets the server's clock pass the same moment.
constexpr double GraceSeconds = 1;

}  // namespace

void LobbyEventSubView::BindFields(Fields& fields) { BIND(txtEventRemainTime); }

void LobbyEventSubView::StartCountdown() {
  _countdown.Stop();
  if (!ActiveInHierarchy()) return;
  _countdown = _event.Running() ? UpdateRemainTimeRoutine() : CheckRewardTimeEndRoutine();
}

Routine LobbyEventSubView::UpdateRemainTimeRoutine() {
  const EventRow edition = _event.Running();
  while (const auto wait = EventCountdown::Show(txtEventRemainTime, edition)) {
    co_await WaitSeconds(*wait);
  }
  co_await WaitSeconds(GraceSeconds);
  OnEventEnded();
  // The rank view watches the reward's end as well, so an open ranking is not left stale.
  _countdown = CheckRewardTimeEndRoutine();
}

Routine LobbyEventSubView::CheckRewardTimeEndRoutine() {
  txtEventRemainTime->SetKey(EventCountdown::EndedKey);
  const EventRow edition = _event.Rewarding();
  if (!edition) co_return;
  while (const auto wait = EventCountdown::NextLook(RewardEndOf(*edition))) {
    co_await WaitSeconds(*wait);
  }
  co_await WaitSeconds(GraceSeconds);
  LobbyMain::Instance()->LobbyEvent()->ResetUi(_event.Type);
}

}  // namespace Lumaris
