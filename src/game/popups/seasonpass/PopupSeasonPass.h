// Presents the running season's premium track and its price.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Button;
class StaticEvents;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupSeasonPass : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/Shop/PopupSeasonPass"};

  void BindFields(Fields& fields) override;
  void SetUp();

 private:
  void OnPostActive() override;
  void PreClose() override { StopRoutines(); }

  void ShowPrice();
  void ShowEnded();
  Routine DisplayRemainTime();
  static void OnBtnInfoClicked();
  static void OnBtnCancellationClicked();

  Ref<Text> txtContents, txtRewardInfo, txtRemainTime, txtBtnBuy, txtCancellation;
  Ref<Button> btnBuy, btnCancellation, btnInfo, btnClose;
  /// For the price, then for a pass that is owned.
  std::vector<Sprite> btnSprites;

  std::shared_ptr<StaticEvents> _targetEvent;
};

}  // namespace Lumaris
