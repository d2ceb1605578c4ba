// A board's galaxy power gauge. When its bar has run full, it has the galaxy power block made.
#pragma once

#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/presentation/hud/Match3UiBase.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class Match3RainbowUi : public Match3UiBaseGroupable, public ObserverManager::IReceiver {
 public:
  void Init(int groupId) override;
  void Clear() override;
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  void UpdateGauge();
  Vec3 GetRainbowImagePosition() const;
  void AddDrawnRects(std::vector<Rect>& rects) const override;
  // For the tutorial.
  void Unlock();
  void CreateRainbowBlockByTutorial();

 private:
  void OnGaugeMoved(int current, int max);
  void UpdateText(int current, int max);
  void UpdateImages(int current, int max);
  void ResetGaugeUi();
  Task<> ActivateRainbowBlock(int galaxyPowerId);

  Ref<Image> imgBgOff, imgBgOn, imgRainbowIcon, imgSlider, imgSliderFull;
  Ref<Text> txtCount;
};

}  // namespace Lumaris
