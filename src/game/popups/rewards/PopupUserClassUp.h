// Congratulates the player on a new class.
#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Button;
class Image;
}  // namespace Velmora

namespace Lumaris {

class PopupUserClassUp : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey =
                                                "Popup/Lobby/PopupUserClassUp/PopupUserClassUp"};

  void BindFields(Fields& fields) override;
  /// Ends when the class icon has loaded, or has failed to.
  Task<> SetUp();

 private:
  std::string GetAnimationOpenLabel() const override { return "PopupUserClassUp_show"; }
  std::string GetAnimationCloseLabel() const override { return "PopupUserClassUp_hide"; }
  void PostClose() override;

  Ref<Image> imgClass;
  Ref<Button> btnClose;
};

}  // namespace Lumaris
