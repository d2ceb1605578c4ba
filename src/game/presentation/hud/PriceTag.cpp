/*
 * Shows a price and fades between two images when the points start or stop covering it.
 */
#include "game/presentation/hud/PriceTag.h"

#include <utility>

#include "base/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {

void PriceTag::UpdatePrice(int newPrice, int points) {
  Price = newPrice;
  TxtPrice->SetText(ToText(Price));
  UpdateButton(points);
}

void PriceTag::UpdateButton(int points) {
  const bool usable = points >= Price;
  // Fades start only on a change: at Price 50, going from 60 to 70 points does nothing.
  if (std::exchange(LastValueOfUsable, usable) == usable) return;
  HudUtil::FadeTo(ImgOff, usable ? 0 : 1);
  HudUtil::FadeTo(ImgOn, usable ? 1 : 0);
}

}  // namespace Lumaris
