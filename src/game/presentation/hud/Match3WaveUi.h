// The wave number and the coming boss, in co-op and in the support-tower event.
#pragma once

#include "engine/scene/Component.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/framework/events/ObserverManager.h"
#include "game/presentation/hud/Match3UiBase.h"

namespace Velmora {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace Velmora

namespace Lumaris {

class Match3CoOpWaveUi : public Component {
 public:
  void Init() { _lastBossType = EEnemyType::NotDefined; }
  void SetWave(int waveId, EEnemyType type);
  /// With the boss that the stage has next.
  void SetWave(int waveId);
  void BindFields(Fields& fields) override;

 private:
  Ref<Image> imgBossType;
  Ref<Text> txtWave;
  EEnemyType _lastBossType = EEnemyType::NotDefined;
};

/// Co-op only.
class Match3WaveUi : public Match3UiBase, public ObserverManager::IReceiver {
 public:
  void Init() override { SetUi(false); }
  void Rejoin() override { SetUi(true); }
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;
  /// Shows the co-op panel in co-op only. A rejoin is told the wave by the scheduler, as is a
  /// new match.
  void SetUi(bool rejoin);
  void AddDrawnRects(std::vector<Rect>& rects) const override;

 protected:
  void ShowWaves();

  Ref<Match3CoOpWaveUi> coopWaveUi;
};

/// The same display, with a way to give up.
class Match3SupportTowerUi : public Match3WaveUi {
 public:
  void Init() override;
  void Rejoin() override { Init(); }
  void BindFields(Fields& fields) override;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

 private:
  Ref<RectTransform> rtContainer;
  Ref<Button> btnSurrender;
};

}  // namespace Lumaris
