// The overlay that holds all taps back while a request is out.
#pragma once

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

  Ref<LoadingEffect> loadingEffect;
  Ref<Button> btnCancel;
  Ref<Text> txtBtnCancel;
};

}  // namespace Lumaris
