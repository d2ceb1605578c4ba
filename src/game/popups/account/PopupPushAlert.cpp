/*
 * Fills the popup with the device's current date and the sentence that a small table gives for the
 * consent change.
 */
#include "game/popups/account/PopupPushAlert.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

// SetUp leaves the text as it was for a status without a row, so a new PushStatus value needs a
// row here.
constexpr std::pair<PushStatus, const char*> KeyByStatus[] = {
    {PushStatus::PushOn, "POPUP_SETTING_NOTIFICATION_ALERT_ON"},
    {PushStatus::PushOff, "POPUP_SETTING_NOTIFICATION_ALERT_OFF"},
    {PushStatus::NightOn, "POPUP_SETTING_NOTIFICATION_ALERT_ON_NIGHT"},
    {PushStatus::NightOff, "POPUP_SETTING_NOTIFICATION_ALERT_OFF_NIGHT"},
};

}  // namespace

void PopupPushAlert::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtDate, txtContents, btnClose);
}

void PopupPushAlert::SetUp(PushStatus status) {
  // Year first, in two digits: 5 March 2026 reads 26.03.05.
  txtDate->SetText(Device::LocalNow().ToString("yy.MM.dd"));
  for (const auto& [known, key] : KeyByStatus) {
    if (known == status) txtContents->SetKey(key);
  }
}

}  // namespace Lumaris
