#include "support/CombatTest.h"

#include <tuple>

#include "engine/render/Camera.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/data/records/RuleRecords.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/match/Match3.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/server/Server.h"

namespace Lumaris {

void CombatTest::SetUp() {
  MatchTest::SetUp();
  for (const auto& [id, row] : Statics::Instance()->Enemy) {
    const auto type = static_cast<EEnemyType>(row->Type);
    if (type != EEnemyType::BossRandom1) SetEnemyInfo(type, "{}");
  }
}

void CombatTest::SetEnemyInfo(EEnemyType type, const std::string& info) {
  StaticEnemy& row = *StaticsExtensions::Get(Statics::Instance()->Enemy, type);
  row.Pvp = row.Coop = row.SingleSupport = row.SingleChallenge = info;
}

StaticBlockSkill& CombatTest::SkillRow(EBlockSkillType type) {
  return *Statics::Instance()->GetBlockSkillType(type);
}

void CombatTest::SetSystem(const std::string& key, int value) {
  Statics::Instance()->System.Get(key)->Value = std::to_string(value);
}

void CombatTest::SetCriticalDamage(int percent) {
  for (const int groupId : {0, 1})
    Server::Instance()->Relay->GetPlayerInfoByGroup(groupId).CriticalDamage = percent;
}

Ref<EnemyObject> CombatTest::AddEnemy(Vec2 position, int hp, EEnemyType type, int groupId) {
  const int id = SharedObjectCreator::GenerateSharedId(groupId, ESharedObjectGroup::Enemy);
  const Ref<Match3EnemyController> board = Match3::Enemies[groupId];
  Await(board->CreateEnemy(0, {type, hp}, id, position));
  const Ref<EnemyObject> enemy = board->GetEnemyById(id);
  const int line = LineUtil::GetLineIndex(position, groupId);
  enemy->GetNode()->SetLocalPosition(
      {position, LineUtil::GetProgressDepth(position, groupId, line)});
  board->OnUpdateEnemyPositionBySyncSystem(id);
  return enemy;
}

Vec2 CombatTest::OnBoard(Vec2 world, int groupId) {
  return Vec2(Match3::EnemyLayer[groupId]->Layer->GetNode()->InverseTransformPoint({world, 0}));
}

Ref<EnemyObject> CombatTest::AddStandingEnemy(Vec2 position, int hp, EEnemyType type, int groupId) {
  const Ref<EnemyObject> enemy = AddEnemy(position, hp, type, groupId);
  enemy->MoveLock(false, EMoveLockBy::WaySkill);
  return enemy;
}

bool CombatTest::Hit(Ref<EnemyObject> enemy, int damage, int srcBlockId, EEnemyHitBy by) {
  return enemy->Hit(EnemyHitData::CreateBySkill(enemy->GroupId, *enemy, damage, 0, by, srcBlockId));
}

int CombatTest::DepthOfCameraSeeing(int layer) {
  for (const Camera* camera : Camera::All()) {
    if (camera->Sees(layer)) return camera->Depth;
  }
  return -1;
}

bool CombatTest::IsDrawnUnder(const Renderer& one, const Renderer& other) {
  const auto key = [](const Renderer& renderer) {
    return std::tuple(DepthOfCameraSeeing(renderer.GetNode()->Layer()),
                      Renderer::SortingLayerIndex(renderer.SortingLayer()),
                      renderer.SortingOrder());
  };
  return key(one) < key(other);
}

}  // namespace Lumaris
