// The face of a button that costs points: its price, and a lit look while that can be paid.
#pragma once

#include "engine/lifetime/Ref.h"
#include "game/Namespace.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

struct PriceTag {
  void UpdatePrice(int newPrice, int points);
  void UpdateButton(int points);

  Ref<Image> ImgOff, ImgOn;
  Ref<Text> TxtPrice;
  int Price = 0;
  bool LastValueOfUsable = false;
};

}  // namespace Lumaris
