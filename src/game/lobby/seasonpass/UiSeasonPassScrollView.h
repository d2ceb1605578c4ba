// The levels of a season side by side, along a bar that fills with the player's experience.
#pragma once

#include "base/Geometry.h"
#include "engine/tasks/Task.h"
#include "game/lobby/common/BusListener.h"
#include "game/lobby/rewards/CurrencyDelivery.h"
#include "game/lobby/seasonpass/UiSeasonPassCell.h"
#include "game/ui/ScrollViewController.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class UiSeasonPassCell;
class UiSeasonPassNotEnoughExpBubble;

class UiSeasonPassScrollView : public ScrollViewController<UiSeasonPassCellData>,
                               public BusListener {
 public:
  static constexpr float SliderHeight = 60;
  /// The fill's width at the first level.
  static constexpr float SliderInitialValue = 68;
  /// The marker's x at the first level.
  static constexpr float SliderArrowInitialValue = 213;

  void BindFields(Fields& fields) override;

  void UpdateData(int seasonId);
  /// Draws the bar, and scrolls to its end.
  void SetExp(int exp);
  Task<> DisplayNotEnoughExp(int itemId, bool isPaidItem);
  void HideNotEnoughExpBubble();
  /// In the world.
  Vec3 GetCurrentExpPosition() const;

  void OnReceive(EObserverKey key, Hashtable& param) override;

 private:
  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override { StopListening(); }

  void OnDelivery(EObserverKey key, const Hashtable& param);
  void ScrollTo(float contentX);
  /// A length of the world in the content's own units.
  float ContentUnits(float worldLength) const;
  Ref<UiSeasonPassCell> FindCell(int itemId) const;

  Ref<Image> imgSliderBg, imgSlider, imgExpCurrent;
  Ref<Text> txtExpCurrent;
  Ref<UiSeasonPassNotEnoughExpBubble> objNotEnoughExp;

  /// Brings the bubble's cell into view, shows the bubble, and hides it again.
  Task<> _bubbleRun;
  OldAndNewValue _delivery;
  int _season = -1;
};

}  // namespace Lumaris
