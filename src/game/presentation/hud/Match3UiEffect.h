// The HUD's dimmer and its passing effects.
#pragma once

#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/presentation/hud/Match3UiBase.h"

namespace Velmora {
class Animator;
class Image;
}  // namespace Velmora

namespace Lumaris {

class CoOpWaveDisplay;

class Match3UiEffect : public Match3UiBase, public ObserverManager::IReceiver {
 public:
  void Init() override;
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// Flashes the side of the screen whose goal was hit.
  void DisplayGetAttackedEffect(int groupId);
  void DisplayNotEnoughCoinEffect(Vec3 worldPosition);
  void DisplayShuffleEffect(Vec3 worldPosition);
  void DisplayCoOpWave(int wave);
  void SetDimmed(bool dimmed, float seconds);
  bool HasDimmed() const;

 private:
  Task<> LoadWaveDisplay();

  Ref<Image> imgDimmed;
  Ref<Animator> animGetAttacked;
  Ref<Image> imgGetAttacked;
  Ref<CoOpWaveDisplay> _waveDisplay;
};

}  // namespace Lumaris
