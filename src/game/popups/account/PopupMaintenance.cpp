/*
 * Tells the player that the service is under maintenance, with the end in local time when one is
 * known and still ahead. Both SetUp overloads reduce their input to an optional end time, and
 * Announce picks the text and wires the button that resets the app.
 */
#include "game/popups/account/PopupMaintenance.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "game/app/GameManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/server/ServerModel.h"
#include "platform/device/Device.h"

namespace Lumaris {

void PopupMaintenance::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtContents, btnReset);
}

void PopupMaintenance::SetUp(int64_t start, int64_t end) {
  // A zero in either time means that no end is announced, even if the other is set.
  if (start == 0 || end == 0) return Announce(std::nullopt);
  Announce(DateTime::FromUnixMilliseconds(end));
}

void PopupMaintenance::SetUp(std::string_view notice) {
  const size_t open = notice.find('(');
  const size_t close = notice.rfind(')');
  // A missing '(' leaves `open` at npos, which is greater than any position found for ')', so the
  // last test covers it too.
  if (!notice.starts_with("maintenance_in") || close == std::string_view::npos || open > close) {
    return Announce(std::nullopt);
  }
  // In "maintenance_in(X)" the brackets are at 14 and 16, so one character from 15 is parsed.
  Announce(DateTime::Parse(notice.substr(open + 1, close - open - 1)));
}

void PopupMaintenance::Announce(std::optional<DateTime> end) {
  // Wired before the early return below, so the button works under either text.
  SetButtonAction(btnReset, [] { GameManager::ResetApp(); });

  // Before the login there is neither a server clock nor the account's time zone.
  const bool isSignedIn = ServerModel::Instance()->Initialized;
  const DateTime now = isSignedIn ? TimeManager::Instance()->ServerTime() : Device::UtcNow();
  if (!end || *end < now) return txtContents->SetKey("APP_MAINTENANCE_INFO");

  // Before the login the device's offset is added: 18:30 with an offset of 60 minutes reads 7:30
  // PM.
  const DateTime localEnd = isSignedIn ? TimeManager::ConvertToLocalTime(*end)
                                       : end->AddMinutes(Device::UtcOffsetMinutes());
  txtContents->SetText(Format(LocaleUtil::ToLocale("APP_MAINTENANCE_INFO_TIME"),
                              localEnd.ToString("MM/dd/yyyy h:mm tt")));
}

}  // namespace Lumaris
