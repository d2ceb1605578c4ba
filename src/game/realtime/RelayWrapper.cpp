/*
 * Raises match events to the other client and, for some operations, adds a check for the game
 * server. A check goes out as a room event through SendServerCheckEvent, as a direct post through
 * ServerCheck::Post, or both ways. The guards on board, mode and master run here, so a call can
 * return without sending anything.
 */
#include "game/realtime/RelayWrapper.h"

#include "base/Enum.h"
#include "game/events/UserDataManager.h"
#include "game/match/Match3Config.h"
#include "game/realtime/ServerCheck.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {

void RelayWrapper::SendServerCheckEvent(WireList check) { RaiseServerCheckEvent(std::move(check)); }

void RelayWrapper::SyncSharedObject(WireList payload) {
  RaiseEvent(std::move(payload), RaiseEventIds::SyncSharedObject);
}

void RelayWrapper::ResumeGame() { PauseGame(false); }

void RelayWrapper::Surrender() {
  Match3EventSender::Surrender();
  // Named because it goes out twice: SendServerCheckEvent takes its list by value, so it gets a
  // copy and this one stays intact for Post.
  const WireList check{RaiseServerCheckEventId::Surrender, ServerCheck::UserIdOf(0)};
  SendServerCheckEvent(check);
  ServerCheck::Post(check);
}

void RelayWrapper::MergeGalaxyPower(int groupId, int buffCount, EBlockSkillType skillType,
                                    int level) {
  if (groupId != 0) return;
  // Counted before the mode test, so the total also grows in matches that post nothing.
  const int count = ++UserDataManager::Instance()->GalaxyPowerMergedCount;
  if (!Match3Config::AiPlay) return;
  ServerCheck::Post(
      {RaiseServerCheckEventId::MergeGalaxy, count, buffCount, ToInt(skillType), level});
}

void RelayWrapper::AttackEndPoint(int groupId, int enemyId, EEnemyType type, int goalHp) {
  Match3EventSender::AttackEndPoint(groupId, enemyId, type, goalHp);
  // goalHp goes only into the event above; the check's damage depends solely on whether the type
  // is a boss.
  SendServerCheckEvent(ServerCheck::GoalHit(groupId, EnemyDataExtensions::IsBoss(type)));
}

void RelayWrapper::CreateAnchor(ELineAnchorType type, int sharedId, int groupId, int level,
                                float value, int criticalRatio, Vec2 source, Vec2 destination,
                                int srcBlockId) {
  if (!RelayNetwork::IsMasterClient() || Match3Config::IsSingleMode()) return;
  CreateAnchorByMaster(type, sharedId, groupId, level, value, criticalRatio, source, destination,
                       srcBlockId);
}

}  // namespace Lumaris
