// What lies behind a board: the backdrop, the road and its goal.
#pragma once

#include <vector>

#include "game/presentation/board/Match3LayerBase.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class EndPointObject;
class EnemyLine;

class BgLayer : public Match3LayerBase {
 public:
  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void Dispose() override;
  void BindFields(Fields& fields) override;

  void DisplayEndPointCollisionEffect();
  /// In the world.
  Vec3 GetEndPointPosition() const;
  // These lift the goal and the road above the tutorial's dimming, or put them back.
  void FocusEndPointForTutorial(bool focus);
  void FocusChallengeModeEnemyLine(bool focus);

 private:
  void InitBackdrop();
  void InitRoad();

  Ref<SpriteRenderer> bgRenderer;
  Ref<SpriteRenderer> startPointRenderer;
  Ref<EndPointObject> endPointObject;
  std::vector<Ref<EnemyLine>> _enemyLines;
};

}  // namespace Lumaris
