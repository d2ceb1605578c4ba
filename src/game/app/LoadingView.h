// The screen that covers the building of a match, and a rejoin: a tip and a gauge.
#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Velmora {
class Canvas;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LoadingView : public SceneSingleton<LoadingView> {
 public:
  static constexpr std::string_view AssetPath =
      "Assets/Orbitile/AA/Local/Common/Loading/LoadingView";
  static constexpr int LoadingViewImageCount = 2;

  enum class ELoadingStep {
    LoadUtilities,
    LoadControllers,
    LoadUi,
    WaitForOpponentLoad,
    ReadyForRejoin,
    DisposeMatch3,
    RejoinRoomSuccess,
    ReceiveCurrentRoomStatus,
  };

  void BindFields(Fields& fields) override;

  /// Picks a tip and empties the gauge. The view is up when this ends.
  Task<> Show();
  void Hide() { SetActive(false); }
  void UpdateStep(ELoadingStep step);
  void UpdateStep(int gauge) { UpdateLoadingGauge(gauge); }

 private:
  void OnAwake() override;
  void UpdateLoadingGauge(int value);
  Task<> SetTipImage(int tipId);

  Ref<Canvas> canvas;
  Ref<Image> imgBg, imgMainContent, imgSlider;
  Ref<Text> txtTipTitle, txtTipContents, txtGauge;
  std::vector<Sprite> imgBgs;
};

}  // namespace Lumaris
