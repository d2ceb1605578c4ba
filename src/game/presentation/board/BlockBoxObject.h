// The boxes that bosses lock blocks in. Each runs its own timer, and then frees its block.
#pragma once

#include "game/match/board/BlockData.h"
#include "game/presentation/effects/AnimationEffect.h"

namespace Lumaris {

class BlockObject;

class BlockBoxObject : public AnimationEffect {
 public:
  /// The flag of a block's record that a box of this effect type stands for.
  static bool& FlagOf(BlockData& data, EEffectType type) {
    return type == EEffectType::IceBoxEffect ? data.HasIceBox : data.HasHacked;
  }

  /// The timer ends early, and frees nothing, if the box goes back to its pool.
  Task<> Create(Ref<BlockObject> parent, BlockDataPtr data, float seconds,
                bool displayCreationEffect);
  /// Never negative: a rejoin entry carries it, and "-" separates its fields.
  float RemainTime() const;

 protected:
  explicit BlockBoxObject(EEffectType smoke) : _smoke(smoke) {}

 private:
  void RemoveBox(const Ref<BlockObject>& parent, BlockData& data);

  EEffectType _smoke;
  /// The board's, on its clock of play, which its wait counts on.
  int _groupId = -1;
  double _expectedEndTime = 0;
  /// Counts the boxes that this pooled object has been, so that a melt that waited melts only its
  /// own.
  int _serial = 0;
};

class IceBoxObject : public BlockBoxObject {
 public:
  IceBoxObject() : BlockBoxObject(EEffectType::BossChillSmokeOnBlock) {}
};

class HackedBoxObject : public BlockBoxObject {
 public:
  HackedBoxObject() : BlockBoxObject(EEffectType::BossHackSmokeOnBlock) {}
};

}  // namespace Lumaris
