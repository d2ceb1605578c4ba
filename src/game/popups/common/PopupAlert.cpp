/*
 * Fills a dialog with its texts, wires its one or two buttons and sizes its panel to the message.
 * The two-button form builds on the one-button form, whose last step measures the text just set.
 * The template's button sprite and panel measures are taken once and reused, so a second set-up
 * starts from the same figures as the first.
 */
#include "game/popups/common/PopupAlert.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Lumaris {
namespace {

constexpr float ButtonY = -192;
constexpr float ButtonSpread = 100;

}  // namespace

void PopupAlert::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtContents, txtOk, txtCancel, btnOk, btnCancel, body, panel, minHeight, maxHeight,
       destructiveSprite);
}

void PopupAlert::SetUpOneButton(std::string title, std::string contents, std::string ok) {
  txtTitle->SetText(std::move(title));
  txtContents->SetText(std::move(contents));
  txtOk->SetText(std::move(ok));
  SetCloseButton(btnOk);
  btnOk->GetRect()->SetAnchoredPosition({0, ButtonY});
  btnCancel->SetActive(false);
  const Ref<Image> okImage = btnOk->GetImage();
  if (!_okSprite) _okSprite = okImage->GetSprite();
  okImage->SetSprite(_okSprite);
  FitToContents();
}

// The one-button form has to run first: it centres the first button and hides the second, which
// the lines after it change again.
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

// Belongs after a set-up, as each set-up puts the template's sprite back.
void PopupAlert::MarkOkDestructive() { btnOk->GetImage()->SetSprite(destructiveSprite); }

void PopupAlert::Choose(bool ok) { Answer(KeyChoice, ok); }

void PopupAlert::FitToContents() {
  const Ref<RectTransform> frame = RectOf(panel);
  if (_panelSize == Vec2{}) {
    _panelSize = frame->SizeDelta();
    _panelPosition = frame->AnchoredPosition();
    _contentsHeight = txtContents->GetRect()->Size().y;
  }
  const float chrome = _panelSize.y - _contentsHeight;
  // The upper bound is never under the lower one, as `std::clamp` requires.
  const float height = std::clamp(txtContents->PreferredHeight() + chrome, minHeight,
                                  std::max(minHeight, maxHeight));
  // For a panel of 400, contents of 100 and a text of 60, within the limits: chrome 300, height
  // 360, shrink 40, so the panel goes down 20 and the body up 20.
  const float shrink = _panelSize.y - height;
  frame->SetSizeDelta({_panelSize.x, height});
  frame->SetAnchoredPosition({_panelPosition.x, _panelPosition.y - shrink / 2});
  RectOf(body)->SetAnchoredY(shrink / 2);
}

}  // namespace Lumaris
