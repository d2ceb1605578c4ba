// A board's one-shot visual effects. Positions are in the world unless named local.
#pragma once

#include "game/framework/util/EDirection.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/board/EBlockType.h"

namespace Lumaris {

class EnemyObject;
enum class EEnemyType;

class Match3EffectController : public Match3SceneController<Match3EffectController> {
 public:
  void Init(int groupId, bool rejoin) override;

  // TODO(#7): play the effects.
  void DisplayCoinEffect(Vec3 localPosition, int count) {}
  void DisplayRainbowEffect(Vec3 localPosition, int count) {}
  template <typename Colour>
  void DisplayEnemyHpEffect(Vec3 position, int srcBlockId, int amount, Colour colour) {}
  void DisplayBulletDestroy(Vec3 position, bool arrived, EBlockType srcBlockType) {}
  void DisplayBulletGalaxyDestroy(Vec3 position, bool arrived) {}
  void DisplayBlockMerge(Vec3 position, bool isMaxLevel) {}
  void DisplayBlockDestroy(Vec3 position, EBlockType type) {}
  void DisplayShieldHitEffect(Vec3 position) {}
  void DisplayWormholeEffect(Vec3 position) {}
  void DisplayWormholeSpawnEffect(Vec3 position) {}
  void DisplayMagnetEffect(Ref<EnemyObject> enemy, EDirection movingDirection) {}
  void DisplayMineDestroyEffect(Vec3 position) {}
  void DisplayGalaxyPowerCreateEffect(Vec2 position) {}
  void DisplaySwitchEffect(int lhs, int rhs) {}
  void DisplayBossDestroyedEffect(Vec3 position, EEnemyType type) {}

  Ref<Node> EffectLayerTransform;
  Ref<Node> UpperEffectLayerTransform;
};

}  // namespace Lumaris
