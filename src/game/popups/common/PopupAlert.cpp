#include "game/popups/common/PopupAlert.h"

#include "engine/assets/Fields.h"

namespace Lumaris {
namespace {

constexpr float ButtonY = -192;
constexpr float ButtonSpread = 100;

}  // namespace

void PopupAlert::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtContents, txtOk, txtCancel, btnOk, btnCancel);
}

void PopupAlert::SetUpOneButton(std::string title, std::string contents, std::string ok) {
  txtTitle->SetText(std::move(title));
  txtContents->SetText(std::move(contents));
  txtOk->SetText(std::move(ok));
  SetCloseButton(btnOk);
  btnOk->GetRect()->SetAnchoredPosition({0, ButtonY});
  btnCancel->SetActive(false);
}

void PopupAlert::SetUpTwoButton(std::string title, std::string contents, std::string ok,
                                std::string cancel) {
  SetUpOneButton(std::move(title), std::move(contents), std::move(ok));
  txtCancel->SetText(std::move(cancel));
  SetButtonAction(btnOk, [this] { Choose(true); });
  SetButtonAction(btnCancel, [this] { Choose(false); });
  btnOk->GetRect()->SetAnchoredPosition({-ButtonSpread, ButtonY});
  btnCancel->GetRect()->SetAnchoredPosition({ButtonSpread, ButtonY});
  btnCancel->SetActive(true);
}

void PopupAlert::Choose(bool ok) {
  if (IsClosing()) return;
  AddCallbackParam(KeyChoice, ok);
  ClosePopup();
}

}  // namespace Lumaris
