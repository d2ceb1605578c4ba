#include "game/popups/account/PopupReport.h"

#include "base/ScopeGuard.h"
#include "engine/assets/Fields.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr const char* ReportTypeBadNickname = "nickname";
constexpr const char* ReportTypeBadManner = "manner";
constexpr const char* ReportTypeMacro = "macro";
constexpr const char* ReportTypeHackTool = "hacktool";

}  // namespace

void PopupReport::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(tglBadNickname, tglBadManner, tglMacro, toggles, infReport, btnSubmit, btnCancel, btnClose);
}

void PopupReport::SetUp(std::string userId) {
  _targetUserId = std::move(userId);
  for (const Ref<Toggle>& toggle : toggles) {
    // Only a switch turned on clears the rest; answering the ones it turns off would clear it too.
    AddDisposable(toggle->ValueChanged.Subscribe(this, [this, toggle](bool isOn) {
      if (isOn) OnTglValueChanged(toggle);
    }));
  }
  SetButtonAction(btnSubmit, [this] { OnBtnSubmitClicked(); });
  SetCloseButton(btnCancel);
  SetCloseButton(btnClose);
}

void PopupReport::OnTglValueChanged(const Ref<Toggle>& changed) {
  for (const Ref<Toggle>& toggle : toggles) {
    if (toggle != changed) toggle->SetIsOn(false);
  }
}

const char* PopupReport::ReportType() const {
  if (tglBadNickname->IsOn()) return ReportTypeBadNickname;
  if (tglBadManner->IsOn()) return ReportTypeBadManner;
  return tglMacro->IsOn() ? ReportTypeMacro : ReportTypeHackTool;
}

Task<> PopupReport::OnBtnSubmitClicked() {
  // No overlay covers the wait, so a second tap must not send a second report.
  if (_isSubmitting || IsClosing()) co_return;
  const ScopedFlag submitting(_isSubmitting);
  const ResponseData response = co_await Server::Instance()->UserReport(
      ServerModel::Instance()->Token(), _targetUserId, ReportType(), infReport->GetText());
  // A refused report is not thanked for: the popup stays, with the choice made, for another try.
  if (!response.Success) co_return;

  co_await AwaitClosed(co_await PopupManager::Instance()->ShowAlertOneButton(
      LocaleUtil::ToLocale("POPUP_REPORT_TITLE"), LocaleUtil::ToLocale("POPUP_REPORT_COMPLETE")));
  co_await ClosePopup();
}

}  // namespace Lumaris
