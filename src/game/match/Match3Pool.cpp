/*
 * Holds the object pools of a match in one tuple and gives access to each by its type. The static
 * getters go through `Find`, which yields null until `Init` has made the pools and again once they
 * are gone. At the end of a match, `Clear` comes first, while the boards still stand, and
 * `Dispose` last.
 */
#include "game/match/Match3Pool.h"

#include <tuple>

#include "engine/assets/Fields.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/bullets/BulletObjectPool.h"
#include "game/combat/enemies/EnemyObjectPool.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/presentation/board/BoardObject.h"
#include "game/presentation/board/ObstacleObject.h"
#include "game/presentation/effects/BoltEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/server/records/TowerRecords.h"
#include "game/skills/tracers/LineTracerPool.h"
#include "game/ui/TrailEffect.h"

namespace Lumaris {
namespace {

constexpr int PreloadedBulletCount = 16;
constexpr int PreloadedEffectCount = 2;

}  // namespace

struct Match3Pool::Pools {
  // Calls `visit` on each pool in tuple order. The pools share no base class here, so the visitor
  // has to be generic.
  template <typename Visit>
  void ForEach(Visit visit) {
    std::apply([&](auto&... pool) { (visit(*pool), ...); }, all);
  }

  // `Find` looks pools up by type, so each type may appear only once. The order must match the
  // initialiser in `Init`.
  std::tuple<Owned<BoardObjectPool>, Owned<BlockObjectPool>, Owned<ObstacleObjectPool>,
             Owned<Match3EffectPool>, Owned<ParticleEffectPool>, Owned<TrailEffectPool>,
             Owned<BoltEffectPool>, Owned<EnemyObjectPool>, Owned<BulletObjectPool>,
             Owned<LineTracerPool>, Owned<LineAnchorPool>>
      all;
};

// The constructor and destructor are defined here because `unique_ptr` needs the complete `Pools`
// to delete it, and the header only declares that type.
Match3Pool::Match3Pool() = default;
Match3Pool::~Match3Pool() = default;

template <typename T>
Ref<T> Match3Pool::Find() {
  const Ref<Match3Pool> self = Existing();
  // The singleton can exist without pools, before `Init` or after `Dispose`, so both are checked.
  if (!self || !self->_pools) return nullptr;
  return std::get<Owned<T>>(self->_pools->all);
}

Ref<BoardObjectPool> Match3Pool::Board() { return Find<BoardObjectPool>(); }
Ref<BlockObjectPool> Match3Pool::Block() { return Find<BlockObjectPool>(); }
Ref<ObstacleObjectPool> Match3Pool::Obstacle() { return Find<ObstacleObjectPool>(); }
Ref<Match3EffectPool> Match3Pool::Effect() { return Find<Match3EffectPool>(); }
Ref<ParticleEffectPool> Match3Pool::ParticleEffect() { return Find<ParticleEffectPool>(); }
Ref<TrailEffectPool> Match3Pool::TrailEffect() { return Find<TrailEffectPool>(); }
Ref<BoltEffectPool> Match3Pool::BoltEffect() { return Find<BoltEffectPool>(); }
Ref<EnemyObjectPool> Match3Pool::Enemy() { return Find<EnemyObjectPool>(); }
Ref<BulletObjectPool> Match3Pool::Bullet() { return Find<BulletObjectPool>(); }
Ref<LineTracerPool> Match3Pool::LineTracer() { return Find<LineTracerPool>(); }
Ref<LineAnchorPool> Match3Pool::LineAnchor() { return Find<LineAnchorPool>(); }

void Match3Pool::BindFields(Fields& fields) {
  BIND(boardPoolRoot, blockPoolRoot, obstaclePoolRoot, effectPoolRoot, enemyPoolRoot,
       bulletPoolContainer, lineTracerPoolRoot, lineAnchorPoolRoot, tempContainer);
}

void Match3Pool::Init(bool rejoin) {
  // A repeated `Init` without a `Dispose` between keeps the existing pools and their objects; only
  // the effect preload and the block ids below are handled again.
  if (!_pools) {
    // The four effect pools share one root node; the others have their own.
    _pools.reset(new Pools{{
        MakeOwned<BoardObjectPool>(boardPoolRoot),
        MakeOwned<BlockObjectPool>(blockPoolRoot),
        MakeOwned<ObstacleObjectPool>(obstaclePoolRoot),
        MakeOwned<Match3EffectPool>(effectPoolRoot),
        MakeOwned<ParticleEffectPool>(effectPoolRoot),
        MakeOwned<TrailEffectPool>(effectPoolRoot),
        MakeOwned<BoltEffectPool>(effectPoolRoot),
        MakeOwned<EnemyObjectPool>(enemyPoolRoot),
        MakeOwned<BulletObjectPool>(bulletPoolContainer),
        MakeOwned<LineTracerPool>(lineTracerPoolRoot),
        MakeOwned<LineAnchorPool>(lineAnchorPoolRoot),
    }});
    // `Bullet()` reads `_pools`, so this must follow the assignment.
    Bullet()->Preload(PreloadedBulletCount);
  }
  PreloadEffects();
  // Block ids go on from the snapshot's count, so new blocks do not reuse numbers given out before
  // the rejoin.
  if (rejoin && Match3::RejoinData) Block()->SetBlockIdTick(Match3::RejoinData->BlockIdTick);
}

// Call it only between `Init` and `Dispose`, as the getters return null outside that span and are
// not checked here.
void Match3Pool::PreloadEffects() {
  Effect()->Preload(EEffectType::GalaxyPower, PreloadedEffectCount);
  if (Match3Config::IsSoloEvent()) {
    ParticleEffect()->Preload(EEffectType::SwitchEffect, PreloadedEffectCount);
  }
}

void Match3Pool::Clear() {
  if (_pools) _pools->ForEach([](auto& pool) { pool.Clear(); });
}

void Match3Pool::Dispose() {
  if (!_pools) return;
  // The pools stay reachable through the getters during this loop, so one can still use another
  // while disposing. A second call to `Dispose` returns at the check above.
  _pools->ForEach([](auto& pool) { pool.Dispose(); });
  _pools.reset();
}

// When the node itself is destroyed the pools are just dropped, without their `Dispose`.
void Match3Pool::OnDestroy() { _pools.reset(); }

}  // namespace Lumaris
