// A board's points, against the price of its next move.
#pragma once

#include "game/framework/events/ObserverManager.h"
#include "game/presentation/hud/Match3UiBase.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

// Holds its own copies of the points and the price, because an event brings just one of them and
// the bar needs both.
class Match3CoinUi : public Match3UiBaseGroupable, public ObserverManager::IReceiver {
 public:
  void Init(int groupId) override;
  void Clear() override;
  // The observer was given this object in Init, so the registration has to end with it.
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  void UpdateMovePoint(int points);
  void UpdateMovePrice(int price);
  void DisplayCoinNotEnough();
  Vec3 GetCurrentPointTextPosition() const;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

 private:
  void UpdateText();
  void UpdateSlider(float amount);

  Ref<Image> imgBgOff, imgBgOn, imgSliderBg, imgSlider, imgSliderFull;
  Ref<Text> txtCoin;
  int _required = 0;
  int _current = 0;
  // The look last asked for. UpdateSlider compares against it and fades the backgrounds on a
  // change only.
  bool _isAffordable = false;
};

}  // namespace Lumaris
