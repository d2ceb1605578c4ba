#include "game/match/flow/Match3PvP.h"

#include <vector>

#include "game/combat/enemies/Match3EnemyController.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/ai/AISystem.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris {

void Match3PvP::Init() {
  BuildBoards(false);
  if (Match3Config::AiPlay) AISystem::Instance()->Init();
}

Task<> Match3PvP::Rejoin() {
  BuildBoards(true);
  std::vector<Task<>> creations;
  GroupableObject::ForEachGroup([&](int groupId) {
    Match3::Blocks[groupId]->UpdateBlockAttackDamage();
    creations.push_back(Match3::Enemies[groupId]->CreateEnemiesByRejoin());
  });
  // The skills' texts name enemies, of either board in co-op, and the pool makes them in its own
  // time: read before they stood, the sleepers of the snapshot woke up on the returner's road.
  for (const Task<>& creation : creations) co_await creation;
  GroupableObject::ForEachGroup([](int groupId) {
    Match3::Skills[groupId]->CreateLineAnchorsByRejoin();
    Match3::Skills[groupId]->CreateLineTracersByRejoin();
    Match3::Skills[groupId]->UpdateSkillDataByRejoin();
  });
}

void Match3PvP::BuildBoards(bool rejoin) {
  Match3::InitDoubleton(GetNode());
  Match3::First()->Init(Match3Config::LocalUserGroupId, rejoin);

  // Turned first, so that what its controllers place in the world ends up on the right side.
  const Ref<Match3> other = Match3::Second();
  other->GetNode()->SetLocalRotation(180);
  other->GetNode()->SetLocalXY(IndexUtil::ScreenSize);
  other->Init(Match3Config::RemoteUserGroupId, rejoin);
}

}  // namespace Lumaris
