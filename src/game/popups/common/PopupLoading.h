// The overlay that holds all taps back while a request is out.
#pragma once

#include <optional>

#include "engine/ui/Text.h"
#include "game/popups/PopupBase.h"

namespace Lumaris {

class LoadingEffect;

class PopupLoading : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Common/PopupLoading",
                                            .DontDestroyed = true};

  void BindFields(Fields& fields) override;
  void SetUp(bool showCancel);

 private:
  void PostOpen() override;
  /// In its own place, but during a match clear of the HUD: the veil dims the countdown and the
  /// hearts, and the spinner must not hide them.
  void PlaceSpinner();

  Ref<LoadingEffect> loadingEffect;
  Ref<Button> btnCancel;
  Ref<Text> txtBtnCancel;
  /// The spinner's place in the template.
  std::optional<Vec2> _spinnerHome;
};

}  // namespace Lumaris
