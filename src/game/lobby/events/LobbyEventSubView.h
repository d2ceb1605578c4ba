// What the two halves of an event's page share: while shown, each counts down to the event's end
// and, after the rewards' end, has the tab look for the next edition.
#pragma once

#include "game/events/solo/SoloEvent.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyEventSubView : public UiItem {
 public:
  void BindFields(Fields& fields) override;

 protected:
  explicit LobbyEventSubView(const SoloEvent& event) : _event(event) {}

  /// In place of the running one. A hidden view starts its own when it is shown.
  void StartCountdown();
  /// A moment after the countdown has run out.
  virtual void OnEventEnded() = 0;

  const SoloEvent& _event;

 private:
  Routine UpdateRemainTimeRoutine();
  Routine CheckRewardTimeEndRoutine();

  Ref<Text> txtEventRemainTime;
  Task<> _countdown;
};

}  // namespace Lumaris
