/*
 * Lets a particle effect react to its block through hooks that BlockObject calls. An effect with a
 * removal state outlives the block's view, so BlockObject drops its lease and PlayRemoval returns
 * it to the pool.
 */
#include "game/presentation/board/BlockParticleEffect.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BoardWrapper.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BoardLayer.h"
#include "game/presentation/effects/EffectPools.h"

namespace Lumaris {

void BlockParticleEffect::BindFields(Fields& fields) {
  ParticleEffect::BindFields(fields);
  BIND_OPTIONAL(removeOnLevelDowngraded, aniLabelOnAdded, aniLabelOnRemoved);
  // The animator is required only if a label names a state; without labels the hooks return before
  // they touch it.
  if (!aniLabelOnAdded.empty() || !aniLabelOnRemoved.empty()) BIND(_animator);
}

void BlockParticleEffect::OnAddedToBlock(Ref<BlockObject> block) {
  if (aniLabelOnAdded.empty()) return;
  _animator->Rebind();
  _animator->Play(aniLabelOnAdded);
}

void BlockParticleEffect::OnBlockLevelDowngraded(Ref<BlockObject> block) {
  if (removeOnLevelDowngraded) Stop();
}

void BlockParticleEffect::OnBlockRemoved(Ref<BlockObject> block) {
  if (aniLabelOnRemoved.empty()) return Stop();
  // Under the board's layer it neither shrinks with the block nor follows it into the pool.
  GetNode()->SetParent(Match3::Boards[block->GroupId]->Layer->GetNode());
  GetNode()->SetLocalZ(0);
  PlayRemoval();
}

Task<> BlockParticleEffect::PlayRemoval() {
  co_await ExtensionMethod::Play(_animator, aniLabelOnRemoved);
  Stop();
  Match3Pool::ParticleEffect()->Push(this);
}

}  // namespace Lumaris
