#include "game/popups/common/PopupLoading.h"

#include "engine/assets/Fields.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/common/LoadingEffect.h"

namespace Lumaris {

constexpr float SpinnerSize = 100;

void PopupLoading::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(loadingEffect, btnCancel, txtBtnCancel);
}

void PopupLoading::SetUp(bool showCancel) {
  btnCancel->SetActive(showCancel);
  txtBtnCancel->SetText(LocaleUtil::ToLocale("POPUP_BTN_CANCEL"));
}

void PopupLoading::PostOpen() { loadingEffect->Display(SpinnerSize); }

}  // namespace Lumaris
