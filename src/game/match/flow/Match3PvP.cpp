#include "game/match/flow/Match3PvP.h"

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

void Match3PvP::Rejoin() {
  BuildBoards(true);
  GroupableObject::ForEachGroup([](int groupId) {
    Match3::Blocks[groupId]->UpdateBlockAttackDamage();
    Match3::Enemies[groupId]->CreateEnemiesByRejoin();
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
