// The object pools of the current match.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class BlockObjectPool;
class BoardObjectPool;
class BoltEffectPool;
class BulletObjectPool;
class EnemyObjectPool;
class LineAnchorPool;
class LineTracerPool;
class Match3EffectPool;
class ObstacleObjectPool;
class ParticleEffectPool;
class TrailEffectPool;

class Match3Pool : public SceneSingleton<Match3Pool> {
 public:
  static constexpr std::string_view ResourcePath = "Match3/Match3Pool";
  /// Where pooled objects wait out of sight.
  static constexpr Vec3 HidePos{10000, 0, 0};

  // Empty outside a match.
  static Ref<BoardObjectPool> Board();
  static Ref<BlockObjectPool> Block();
  static Ref<ObstacleObjectPool> Obstacle();
  static Ref<Match3EffectPool> Effect();
  static Ref<ParticleEffectPool> ParticleEffect();
  static Ref<TrailEffectPool> TrailEffect();
  static Ref<BoltEffectPool> BoltEffect();
  static Ref<EnemyObjectPool> Enemy();
  static Ref<BulletObjectPool> Bullet();
  static Ref<LineTracerPool> LineTracer();
  static Ref<LineAnchorPool> LineAnchor();

  Match3Pool();
  ~Match3Pool() override;

  /// Needs the board size, the player count and the actor numbers.
  void Init(bool rejoin);
  void PreloadEffects();
  /// Calls home whatever the pools know to be out: the first step of taking a match down.
  void Clear();
  /// The last step, after the boards have gone.
  void Dispose();

  Ref<Node> EffectPoolContainer() const { return effectPoolRoot; }
  Ref<Node> TempContainer() const { return tempContainer; }
  void BindFields(Fields& fields) override;

 private:
  struct Pools;

  template <typename T>
  static Ref<T> Find();
  void OnDestroy() override;

  Ref<Node> boardPoolRoot, blockPoolRoot, obstaclePoolRoot, effectPoolRoot, enemyPoolRoot;
  Ref<Node> bulletPoolContainer, lineTracerPoolRoot, lineAnchorPoolRoot, tempContainer;
  std::unique_ptr<Pools> _pools;
};

}  // namespace Lumaris
