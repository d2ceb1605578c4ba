// Explains the season and its pass, with the cards that a whole season gives.
#pragma once

#include <vector>

#include "game/popups/PopupBase.h"

namespace Velmora {
class Button;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupSeasonPassInfo : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/Shop/PopupSeasonPassInfo",
                                            .ForceDimmed = true};

  void BindFields(Fields& fields) override;
  void SetUp();

 private:
  /// From the lowest rareness to the highest.
  std::vector<Ref<Text>> txtRewardCounts;
  Ref<Button> btnClose;
};

}  // namespace Lumaris
