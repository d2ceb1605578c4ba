#include "game/skills/periodic/SkillCoin.h"

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "game/combat/points/Match3PointController.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/Match3EffectController.h"

namespace Lumaris {

void SkillCoin::ParseSkillInfoData(const Json& info, const Json& delta) {
  _coolTimes = ReadFloatList(info, delta, "cool_time", "7");
  _coins = info.GetIntList("coin", "5,10,15,20,25,30,35", ',');
}

void SkillCoin::Act(int blockId, int level) {
  if (!IsActivatable(blockId)) return;
  const auto blocks = Match3::Blocks[GroupId];
  const int coins = SaturatingMultiply(GetSkillDataByLevel(_coins, level),
                                       blocks->GetBlockGalaxyPowerById(blockId));
  // The peer's own towers keep the time of its copy's coins: what the copy's make bounds what the
  // peer may tell of.
  if (Match3::Points[GroupId]->IsPeersCopy()) {
    (void)Match3::Points[GroupId]->AddBonusCoin(EBonusPointBy::CoinBlock, {}, coins);
    return;
  }
  // A sliding tower's amount shows where its view is rather than at the board's origin.
  const Ref<BlockObject> view = blocks->GetBlockObjectById(blockId);
  if (view) Match3::Effects[GroupId]->DisplayCoinParticleEffect(view->GetNode()->Position());
  const Vec3 position =
      view ? view->GetNode()->LocalPosition() : blocks->GetBlockPositionById(blockId);
  Match3::Points[GroupId]->AddBonusCoin(EBonusPointBy::CoinBlock, position, coins);
  PlayBoardSfx(GroupId, "sfx_hit_type_coin");
}

}  // namespace Lumaris
