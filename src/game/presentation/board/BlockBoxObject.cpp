#include "game/presentation/board/BlockBoxObject.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/Time.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/removal/Match3Remover.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/ParticleEffect.h"

namespace Lumaris {
namespace {

constexpr Vec3 BoxPosition{0, 0, -1};

Task<> PlaySmoke(EEffectType type, Ref<Node> parent) {
  const Ref<ParticleEffect> smoke = co_await ParticleEffect::PlayAsync(type, parent, true);
  if (smoke) smoke->GetNode()->SetLocalPosition({0, 0, 0});
}

/// For the block, since the box itself may be on its way back to the pool.
void DisplaySmokeOnBlock(EEffectType type, const Ref<BlockObject>& block) {
  Spawn(*block, [&] { return PlaySmoke(type, block->GetNode()); });
}

}  // namespace

Task<> BlockBoxObject::Create(Ref<BlockObject> parent, BlockDataPtr data, float seconds,
                              bool displayCreationEffect) {
  parent->Attach(GetNode(), BoxPosition);
  Play(displayCreationEffect ? "create" : "idle", nullptr, false);
  if (displayCreationEffect) DisplaySmokeOnBlock(_smoke, parent);
  _groupId = parent->GroupId;
  _expectedEndTime = PlayClock::Now(_groupId) + seconds;
  const int serial = ++_serial;
  if (co_await PlayClock::DelayMs(_groupId, RoundToInt(seconds * 1000.0))) co_return;
  if (_groupId == Match3Config::LocalUserGroupId) co_return RemoveBox(parent, *data);
  // On the copy of the other's board the box melts in its turn among the other's words, as the
  // other's melted between the words it told before and after: past a shuffle that still waited,
  // it let the copy shuffle the cell that the other's box held, and the match that its melting
  // made on the other's board after the shuffle was never made here.
  Match3::Stables[_groupId]->PeersWords.Apply(
      [box = Ref<BlockBoxObject>(this), parent, data, serial] {
        if (box && box->_serial == serial && parent->GetAnimationEffect(box->Type) == box)
          box->RemoveBox(parent, *data);
      });
}

void BlockBoxObject::RemoveBox(const Ref<BlockObject>& parent, BlockData& data) {
  FlagOf(data, Type) = false;
  parent->RemoveAnimationEffect(Type);
  DisplaySmokeOnBlock(_smoke, parent);
  const int index = Match3::Blocks[parent->GroupId]->GetBlockIndexById(data.BlockId);
  if (index != -1) Match3::Removers[parent->GroupId]->FindAndRemoveAt(index);
}

float BlockBoxObject::RemainTime() const {
  return static_cast<float>(std::max(0.0, _expectedEndTime - PlayClock::Now(_groupId)));
}

}  // namespace Lumaris
