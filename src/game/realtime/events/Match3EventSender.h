// Builds and raises the events of a two-player match. Nothing is sent in local play or outside a
// room. A group id is the sender's own; values that travel as bytes keep their low eight bits.
#pragma once

#include "game/combat/anchors/ELineAnchorType.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/points/OwnersWord.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/skills/tracers/ELineTracerType.h"
#include "protocol/RoomTypes.h"

namespace Lumaris {

class EnemyObject;
struct EnemyTargetData;

class Match3EventSender {
 public:
  using Ints = std::vector<int>;
  using Bytes = std::vector<uint8_t>;

  static void RaiseEvent(WireList payload, uint8_t code = RaiseEventIds::Match3CustomEvent,
                         EReceivers receivers = EReceivers::Others);
  /// Also forwarded to the game server.
  static void RaiseServerCheckEvent(WireList payload);

  // The match's flow.
  /// The only event that reaches its sender too.
  static void ReadyForMatch3Game(const Ints& masterTypes, const Ints& slaveTypes);
  /// False says that the match is being built still, and that the word that it is built follows.
  static void LoadMatch3Complete(bool built = true);
  static void SendMasterStatus();
  static void SendRejoinMatch3Data(const Bytes& snapshot);
  static void SendRejoinComplete(bool complete);
  static void PauseGame(bool pause = true);
  /// Also ends the match as lost.
  static void Surrender();
  static void SendEmoticon(int emoticonId);

  // The local board.
  static void Swap(int from, int to);
  static void Swap(int from, int to, int coins, const Ints& types, const Bytes& levels,
                   const Bytes& galaxyPowers, const Bytes& gauges, const Ints& randomTicks,
                   int earned, int price);
  static void Shuffle(bool isPaid, const Ints& blockIds, const Ints& types, const Bytes& levels,
                      const Bytes& galaxyPowers, const Bytes& gauges);
  static void CreateRainbowBlock(int cell, int galaxyPowerId);
  static void SyncBlockData(const Bytes& cells, const std::vector<int16_t>& types,
                            const Bytes& levels);

  // Enemies. Lists of two are by group id.
  static void SpawnEnemy(int waveId, const EnemyData& data, const Ints& sharedIds,
                         const Ints& delaysMs);
  static void SpawnEnemyOneGroupOnly(int groupId, int waveId, const EnemyData& data, int sharedId);
  static void SpawnBossEnemy(int waveDataId, EEnemyType type, int hp, const Ints& additionalHp,
                             const Ints& sharedIds);
  static void HitEnemy(int groupId, int enemyId, const EnemyHitData& hit, bool destroyed,
                       bool hacked);
  static void HealEnemy(int groupId, int enemyId, const EnemyHealData& heal);
  static void AttackEndPoint(int groupId, int enemyId, EEnemyType type, int goalHp);
  static void MoveBackByMagnet(const EnemyObject& enemy, int length, int bonusBuffCount);
  static void MoveBackByWormhole(const EnemyObject& enemy);
  static void RequestSharedObjectDetailInfo(ESharedObjectGroup sharedGroup, int sharedId);

  // Bosses' skills.
  static void SetBossMovable(int groupId, int enemyId, bool movable, EMoveLockBy reason);
  static void EnemySkillCreateWood(int groupId, int bossId, const Bytes& cells);
  static void EnemySkillMortarAttack(int groupId, int bossId, const Ints& anchorIds,
                                     const Ints& tracerIds, const Ints& cells, bool isRow);
  static void SendCreatedIceBoxInfoToRemote(int groupId, int bossId, const Ints& cells);
  static void SendCreatedHackedBoxInfoToRemote(int groupId, int bossId, const Ints& cells);

  // Towers and their skills.
  static void AttackMultiTargetBy(int groupId, int cell, const EnemyTargetData& targets);
  static void AttackMultiShotBy(int groupId, int cell, const EnemyTargetData& targets, int count);
  static void AttackTopSideTargetBy(int groupId, int cell, const EnemyTargetData& targets);
  static void CreateAnchorByMaster(ELineAnchorType type, int sharedId, int groupId, int level,
                                   float value, int criticalRatio, Vec2 source, Vec2 destination,
                                   int srcBlockId);
  static void CreateLineTracer(ELineTracerType type, int groupId, int sharedId, Vec2 source,
                               float rotationDegrees, int level, int damage, int criticalRatio,
                               int srcBlockId);
  static void SendAbsorbData(int groupId, int enemyId, int srcBlockId, int bonusBuffKey,
                             int bonusBuffCount);
  static void SendSleepData(int groupId, int enemyId);

  // Points.
  static void BonusCoin(int groupId, int amount, Vec2 position);
  static void BoardPoints(int groupId, const OwnersWord& word);

  // Lane objects.
  static void AnchorUsedUp(int groupId, int sharedId, int enemyId);
};

}  // namespace Lumaris
