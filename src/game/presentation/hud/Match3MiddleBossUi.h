// The countdown to the next boss.
#pragma once

#include "game/framework/events/ObserverManager.h"
#include "game/presentation/hud/Match3UiBase.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

// Has no clock of its own: the text changes only when an event comes.
class Match3MiddleBossUi : public Match3UiBase, public ObserverManager::IReceiver {
 public:
  void Init() override;
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

 private:
  // Also serves as the state: while it is empty, no countdown is showing and no drawn rect is
  // reported.
  Ref<Text> txtRemainBossTime;
};

}  // namespace Lumaris
