/*
 * Builds the text of an event's rules from numbered locale keys, and for the group popups keeps a
 * countdown going beside it.
 */
#include "game/popups/events/PopupEventInfo.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Text.h"
#include "game/events/solo/EventCountdown.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris {

void PopupEventInfo::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtContents, btnClose);
}

void PopupEventInfo::PreOpen() {
  std::string contents;
  // Counts from 1 up to and including `_lineCount`.
  for (int line = 1; line <= _lineCount; ++line) {
    contents += LocaleUtil::ToLocale(_keyStem + ToText(line)) + "\n";
  }
  txtContents->SetText(std::move(contents));
  SetCloseButton(btnClose);
}

void PopupGroupEventInfo::BindFields(Fields& fields) {
  PopupEventInfo::BindFields(fields);
  BIND(txtRemainTime);
}

Routine PopupGroupEventInfo::UpdateRemainTimeRoutine() {
  // Read once, so the countdown stays with this edition until `Show` gives no further wait.
  const EventRow edition = _event.Running();
  while (const auto wait = EventCountdown::Show(txtRemainTime, edition))
    co_await WaitSeconds(*wait);
}

}  // namespace Lumaris
