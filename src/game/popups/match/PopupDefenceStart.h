// The intro of a versus match: both players' panels, for a moment.
#pragma once

#include <string>

#include "game/popups/PopupBase.h"

namespace Lumaris {

class DefenceUserInfo;

// Takes no data from its caller: the panels are told only which side they stand for, the local
// player's or the other's.
class PopupDefenceStart : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey =
                                                "Popup/Match3/PopupDefenceStart/PopupDefenceStart"};

  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  void PostOpen() override;
  void PreClose() override;
  void PostClose() override;
  std::string GetAnimationOpenLabel() const override { return "PopupDefenceStart_show"; }
  std::string GetAnimationCloseLabel() const override { return "PopupDefenceStart_hide"; }

  // Bound from the template by BindFields, so both must be set there before PreOpen uses them.
  Ref<DefenceUserInfo> localUserInfo, remoteUserInfo;
};

}  // namespace Lumaris
