/*
 * Shows the waiting overlay with its spinner and, if asked, a cancel button. Once the popup has
 * opened, the spinner is placed first and then started. Its place is worked out anew at each
 * opening from the template's place, the HUD's panels and the canvas's bounds, so it follows
 * whatever HUD exists at that moment.
 */
#include "game/popups/common/PopupLoading.h"

#include <vector>

#include "engine/assets/Fields.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/common/LoadingEffect.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"

namespace Lumaris {

constexpr float SpinnerSize = 100;
/// Between the spinner and a panel of the HUD.
constexpr float SpinnerGap = 12;

void PopupLoading::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(loadingEffect, btnCancel, txtBtnCancel);
}

void PopupLoading::SetUp(bool showCancel) {
  btnCancel->SetActive(showCancel);
  txtBtnCancel->SetText(LocaleUtil::ToLocale("POPUP_BTN_CANCEL"));
}

void PopupLoading::PostOpen() {
  PlaceSpinner();
  loadingEffect->Display(SpinnerSize);
}

void PopupLoading::PlaceSpinner() {
  const Ref<Node> spinner = loadingEffect->GetNode();
  const Ref<RectTransform> rect = spinner->GetComponent<RectTransform>();
  const Ref<Node> parent = spinner->Parent();
  if (!rect || !parent) return;
  // Kept from the first opening, before anything here has moved the spinner.
  if (!_spinnerHome) _spinnerHome = rect->AnchoredPosition();
  const Affine parentToWorld = parent->WorldTransform();
  const Rect drawn = rect->WorldRect();
  // Where the template's place lies in the world: a spinner now 50 units above it, under a parent
  // scaled by 2, has its drawn centre lowered by 100.
  const Vec2 home =
      drawn.Center() - parentToWorld.ApplyToVector(rect->AnchoredPosition() - *_spinnerHome);

  Vec2 place = home;
  const Ref<Match3Ui> hud = Match3Ui::Existing();
  const Ref<Match3Camera> cameras = Match3Camera::Existing();
  const Ref<Camera> camera = cameras ? Match3Camera::Main() : Ref<Camera>();
  const Ref<Canvas> canvas = Canvas::Of(*spinner);
  if (hud && camera && canvas) {
    // The HUD's panels, from the match's world into the overlay's.
    const Affine toOverlay = canvas->WorldToScreen().Inverse() * camera->WorldToScreenTransform();
    std::vector<Rect> panels;
    for (const Rect& panel : hud->DrawnRects()) panels.push_back(toOverlay.Bounds(panel));
    place = HudUtil::ClearOf(home, drawn.Size() / 2.f, panels, canvas->GetRect()->WorldRect(),
                             SpinnerGap);
  }
  // Counted from the template's place and not the current one, so shifts do not add up over
  // openings. Without a HUD, `place` equals `home` and the spinner goes back.
  rect->SetAnchoredPosition(*_spinnerHome + parentToWorld.Inverse().ApplyToVector(place - home));
}

}  // namespace Lumaris
