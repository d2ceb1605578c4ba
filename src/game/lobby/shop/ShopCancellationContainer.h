// The notice on cancelling a purchase, which only players in Korea are shown.
#pragma once

#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class ShopCancellationContainer : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp();

 private:
  /// Holds the other two.
  Ref<Image> imgBg;
  Ref<Text> txtCancellation;
  Ref<Button> btnCancellation;
};

}  // namespace Lumaris
