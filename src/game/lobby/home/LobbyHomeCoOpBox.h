// The box on the home tab that the keys won in co-op matches open.
#pragma once

#include "base/Geometry.h"
#include "engine/tasks/Task.h"
#include "game/lobby/common/BusListener.h"
#include "game/lobby/rewards/CurrencyDelivery.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyHomeCoOpBox : public UiItem, public BusListener {
 public:
  static constexpr int TotalCoOpKeyCount = 40;

  void BindFields(Fields& fields) override;
  void SetUp();
  /// With `tween` the glow fades instead of switching.
  void UpdateCoOpKey(int count, bool tween);
  /// In the world.
  Vec3 CoOpCardIconPosition() const;

  Task<> ShowPopupCoopBox();
  Task<> ClaimCoOpBox();

  void OnReceive(EObserverKey key, Hashtable& param) override;

 private:
  void OnEnable() override;
  void OnDisable() override { StopListening(); }

  Ref<Text> txtTitle, txtCoOpKey;
  Ref<Image> imgCoOpKeySlider, imgBoxBgOn, imgBoxHalo, imgCoOpKeyIcon;
  Ref<Button> btnOpenRewardBox;
  Ref<Animator> animator;

  OldAndNewValue _delivery;
};

}  // namespace Lumaris
