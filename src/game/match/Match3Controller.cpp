/*
 * Makes the controllers of one board and files each in the slot for its group in the shared arrays
 * of `Match3`, through which board code reaches them. `Init` first creates them all, then starts
 * the whole list with the same group and rejoin flag. A controller's `Init` may lean on those made
 * before it, so the order of creation is also an order of dependency.
 */
#include "game/match/Match3Controller.h"

#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/match/Match3.h"
#include "game/match/arrangement/BlockArranger.h"
#include "game/match/arrangement/BlockShuffler.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/finding/HintAdviser.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/gravity/GravityController.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/buffs/BuffController.h"

namespace Lumaris {

void Match3Controller::Init(int groupId, bool rejoin) {
  AddControllers(groupId);
  // Later controllers have their slots filled by now but are not yet initialised, so an `Init`
  // must not rely on them.
  _controllers.Init(groupId, rejoin);
}

void Match3Controller::AddControllers(int groupId) {
  // The array passed in decides the class: `T` is deduced from its element type, so a slot cannot
  // receive the wrong controller.
  const auto add = [&]<typename T>(PerGroup<T>& array) {
    array.Set(groupId, _controllers.AddController<T>(GetNode()));
  };
  add(Match3::MatchFinders);
  add(Match3::HintFinders);
  add(Match3::GravityControllers);
  add(Match3::BlockArrangers);
  add(Match3::BusyIndex);
  add(Match3::TowerControllers);
  add(Match3::BlockSliders);
  // These three slots of `Match3` are single, not one per group. Making them for the other board
  // as well would replace the local ones.
  if (groupId == Match3Config::LocalUserGroupId) {
    Match3::Touch = _controllers.AddController<BlockTouchController>(GetNode());
    Match3::HintAdviser = _controllers.AddController<HintAdviser>(GetNode());
    Match3::TowerInfo = _controllers.AddController<TowerInfoController>();
  }
  add(Match3::Stables);
  add(Match3::BlockShufflers);
  add(Match3::Enemies);
  add(Match3::EndPoints);
  add(Match3::Skills);
  add(Match3::Bullets);
  add(Match3::Buffs);
  add(Match3::Effects);
  add(Match3::Points);
  add(Match3::Spawners);
  add(Match3::Removers);
  // The qualified name is needed because the member of the same name hides the class inside this
  // scope.
  Match3TestController = _controllers.AddController<Lumaris::Match3TestController>();
}

}  // namespace Lumaris
