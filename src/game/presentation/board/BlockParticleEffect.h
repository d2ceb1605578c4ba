// A particle effect that stays on a block, and follows what happens to it.
#pragma once

#include <string>

#include "game/presentation/effects/ParticleEffect.h"

namespace Velmora {
class Animator;
}

namespace Lumaris {

class BlockParticleEffect : public ParticleEffect {
 public:
  virtual void OnAddedToBlock(Ref<BlockObject> block);
  virtual void OnBlockLevelUpgraded(Ref<BlockObject> block) {}
  virtual void OnBlockLevelDowngraded(Ref<BlockObject> block);
  /// With a removal state it leaves the block, plays that and returns to the pool by itself.
  virtual void OnBlockRemoved(Ref<BlockObject> block);
  void BindFields(Fields& fields) override;

  bool removeOnLevelDowngraded = false;
  // States of its animator; either may be empty.
  std::string aniLabelOnAdded;
  std::string aniLabelOnRemoved;

 private:
  Task<> PlayRemoval();

  Ref<Animator> _animator;
};

}  // namespace Lumaris
