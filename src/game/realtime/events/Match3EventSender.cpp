/*
 * Turns match actions into relay events: a method names an event type and a sub id and hands over
 * its values in the order of that event's fields. Raise has the type's Create build the payload,
 * and RaiseEvent passes it to the relay client under an event code. Values are not checked on the
 * way out. It is Parse, on the receiving side, that returns nothing for a wrong count, type or
 * range, so a bad argument shows up there as a missing event.
 */
#include "game/realtime/events/Match3EventSender.h"

#include "game/app/GameManager.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/targeting/EnemyTargetFindSystem.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/realtime/events/RaiseEvents.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"

namespace Lumaris {
namespace {

using SubId = RaiseMatch3EventSubIds;
using ProjectExtensionMethod::ToByteArray;

// Travels as element 0, where match events carry their sub id; the event code tells the two apart.
constexpr uint8_t MasterIsAlive = 1;

// The values must follow the fields of Event in number and order. A wrong number does not compile,
// but two ints in swapped places do, and arrive in each other's fields. A value too wide for its
// field is cut: 300 in a uint8_t field arrives as 44.
template <typename Event, typename... Values>
void Raise(uint8_t subId, const Values&... values) {
  // Hits are raised by the hundred, and in local play nobody needs their payloads.
  if (!GameConfig::LocalTest) Match3EventSender::RaiseEvent(Event::Create(subId, values...));
}

// Nothing, rather than an empty list, stands for no targets: it is written as an empty wire value,
// which Read takes back as an absent list. Each entry is dereferenced, so none may be null.
OptionalInts MultiTargetIds(const EnemyTargetData& targets) {
  if (targets.MultiTargets.empty()) return std::nullopt;
  std::vector<int> ids;
  for (const auto& enemy : targets.MultiTargets) ids.push_back(enemy->SharedId);
  return ids;
}

}  // namespace

// Raise has tested LocalTest already, but callers that build their payload first, such as
// SendMasterStatus, rely on this test. The last argument is true for the server check code alone,
// which is how that event also reaches the game server.
void Match3EventSender::RaiseEvent(WireList payload, uint8_t code, EReceivers receivers) {
  if (GameConfig::LocalTest) return;
  RelayNetwork::Client().RaiseEvent(code, std::move(payload), receivers,
                                    code == RaiseEventIds::Match3ServerCheck);
}

// Receivers stay at the default, so the other player gets the event too.
void Match3EventSender::RaiseServerCheckEvent(WireList payload) {
  RaiseEvent(std::move(payload), RaiseEventIds::Match3ServerCheck);
}

// Calls RaiseEvent directly, because Raise cannot pass receivers and would leave the sender out.
// Each list must hold a placeable block for every cell, or InitMatch3Event::IsValid refuses the
// event.
void Match3EventSender::ReadyForMatch3Game(const Ints& masterTypes, const Ints& slaveTypes) {
  RaiseEvent(InitMatch3Event::Create(SubId::ReadyForMatch3Game, masterTypes, slaveTypes),
             RaiseEventIds::Match3CustomEvent, EReceivers::All);
}

void Match3EventSender::LoadMatch3Complete(bool built) {
  Raise<LoadMatch3CompleteEvent>(SubId::LoadMatch3Complete, built);
}

// Has an event code of its own instead of a sub id, since the room service watches for that code.
void Match3EventSender::SendMasterStatus() {
  RaiseEvent(MasterStatusEvent::Create(MasterIsAlive), RaiseEventIds::MasterStatus);
}

void Match3EventSender::SendRejoinMatch3Data(const Bytes& snapshot) {
  Raise<RejoinMatch3Event>(SubId::RejoinMatch3Game, snapshot);
}

void Match3EventSender::SendRejoinComplete(bool complete) {
  Raise<RejoinMatch3CompleteEvent>(SubId::RejoinMatch3GameComplete, complete);
}

void Match3EventSender::PauseGame(bool pause) { Raise<PauseGameEvent>(SubId::PauseGame, pause); }

// The event goes out before EndGame, while the match still runs. In local play it is skipped, and
// the match ends all the same.
void Match3EventSender::Surrender() {
  Raise<SurrenderEvent>(SubId::Surrender);
  GameManager::Instance()->EndGame(Match3Config::RemoteUserGroupId);
}

void Match3EventSender::SendEmoticon(int emoticonId) {
  Raise<DisplayEmoticonEvent>(SubId::DisplayEmoticon, emoticonId);
}

void Match3EventSender::Swap(int from, int to) { Raise<SwapEvent>(SubId::Swap, from, to); }

void Match3EventSender::Swap(int from, int to, int coins, const Ints& types, const Bytes& levels,
                             const Bytes& galaxyPowers, const Bytes& gauges,
                             const Ints& randomTicks, int earned, int price) {
  // Types and levels need one entry for each cell, while galaxyPowers and gauges are flat pairs
  // that each begin with a cell. One list of the wrong shape makes Parse refuse the whole event,
  // the swap included.
  Raise<SwapWithDataEvent>(SubId::SwapWithData, from, to, coins, types, levels, galaxyPowers,
                           gauges, randomTicks, earned, price);
}

void Match3EventSender::Shuffle(bool isPaid, const Ints& blockIds, const Ints& types,
                                const Bytes& levels, const Bytes& galaxyPowers,
                                const Bytes& gauges) {
  Raise<ShuffleEvent>(SubId::Shuffle, isPaid, blockIds, types, levels, galaxyPowers, gauges);
}

void Match3EventSender::CreateRainbowBlock(int cell, int galaxyPowerId) {
  Raise<CreateRainbowBlockEvent>(SubId::CreateRainbowBlock, cell, galaxyPowerId);
}

void Match3EventSender::SyncBlockData(const Bytes& cells, const std::vector<int16_t>& types,
                                      const Bytes& levels) {
  // The lists run in parallel: types[i] and levels[i] belong to cells[i], so their lengths must
  // agree.
  Raise<SyncBlockDataEvent>(SubId::SyncBlockData, cells, types, levels);
}

void Match3EventSender::SpawnEnemy(int waveId, const EnemyData& data, const Ints& sharedIds,
                                   const Ints& delaysMs) {
  Raise<SpawnEnemyEvent>(SubId::SpawnEnemyEvent, waveId, data.Type, data.Hp, sharedIds, delaysMs);
}

void Match3EventSender::SpawnEnemyOneGroupOnly(int groupId, int waveId, const EnemyData& data,
                                               int sharedId) {
  // The data goes in whole, because this event's own Create takes Type and Hp out of it.
  Raise<SpawnEnemyOneGroupOnlyEvent>(SubId::SpawnEnemyOneGroupOnly, groupId, waveId, data,
                                     sharedId);
}

void Match3EventSender::SpawnBossEnemy(int waveDataId, EEnemyType type, int hp,
                                       const Ints& additionalHp, const Ints& sharedIds) {
  Raise<SpawnBossEnemyEvent>(SubId::SpawnBossEnemy, waveDataId, type, hp, additionalHp, sharedIds);
}

void Match3EventSender::HitEnemy(int groupId, int enemyId, const EnemyHitData& hit, bool destroyed,
                                 bool hacked) {
  Raise<HitEnemyEvent>(SubId::HitEnemy, groupId, enemyId, hit, destroyed, hacked);
}

void Match3EventSender::HealEnemy(int groupId, int enemyId, const EnemyHealData& heal) {
  Raise<HealEnemyEvent>(SubId::HealEnemy, groupId, enemyId, heal);
}

void Match3EventSender::AttackEndPoint(int groupId, int enemyId, EEnemyType type, int goalHp) {
  Raise<AttackEndPointEvent>(SubId::AttackEndPoint, groupId, enemyId, type, goalHp);
}

void Match3EventSender::MoveBackByMagnet(const EnemyObject& enemy, int length, int bonusBuffCount) {
  Raise<MoveBackByMagnetEvent>(SubId::MoveBackByMagnet, enemy.GroupId, enemy.SharedId, length,
                               bonusBuffCount);
}

void Match3EventSender::MoveBackByWormhole(const EnemyObject& enemy) {
  Raise<MoveBackByWormholeEvent>(SubId::MoveBackByWormhole, enemy.GroupId, enemy.SharedId);
}

void Match3EventSender::RequestSharedObjectDetailInfo(ESharedObjectGroup sharedGroup,
                                                      int sharedId) {
  Raise<RequestSharedObjectDetailInfoEvent>(SubId::RequestSharedObjectDetailInfoEvent, sharedGroup,
                                            sharedId);
}

void Match3EventSender::SetBossMovable(int groupId, int enemyId, bool movable, EMoveLockBy reason) {
  // The reason travels as an int16_t, whatever the enum's underlying type, and Read expects
  // exactly that.
  Raise<SetBossMovableEvent>(SubId::SetBossMovable, groupId, enemyId, movable, reason);
}

void Match3EventSender::EnemySkillCreateWood(int groupId, int bossId, const Bytes& cells) {
  Raise<BossCellsEvent>(SubId::EnemySkillCreateWood, groupId, bossId, cells);
}

void Match3EventSender::EnemySkillMortarAttack(int groupId, int bossId, const Ints& anchorIds,
                                               const Ints& tracerIds, const Ints& cells,
                                               bool isRow) {
  Raise<MortarAttackEvent>(SubId::EnemySkillMortarAttack, groupId, bossId, anchorIds, tracerIds,
                           cells, isRow);
}

void Match3EventSender::SendCreatedIceBoxInfoToRemote(int groupId, int bossId, const Ints& cells) {
  // Create casts value by value and cannot turn a vector of ints into one of bytes, so the list is
  // converted first.
  Raise<CreateIceBoxEvent>(SubId::CreateIceBox, groupId, bossId, ToByteArray(cells));
}

void Match3EventSender::SendCreatedHackedBoxInfoToRemote(int groupId, int bossId,
                                                         const Ints& cells) {
  Raise<CreateHackedBoxEvent>(SubId::CreateHackedBox, groupId, bossId, ToByteArray(cells));
}

void Match3EventSender::AttackMultiTargetBy(int groupId, int cell, const EnemyTargetData& targets) {
  // The receiving side refuses an empty list, so without several targets the one Target is sent as
  // a list of one. Only then is Target dereferenced, and it must be set; with two enemies in
  // MultiTargets, their two ids go out and Target is not touched.
  const OptionalInts ids = MultiTargetIds(targets);
  Raise<AttackMultiTargetByEvent>(SubId::AttackMultiTargetBy, groupId, cell,
                                  ids ? *ids : Ints{targets.Target->SharedId});
}

void Match3EventSender::AttackMultiShotBy(int groupId, int cell, const EnemyTargetData& targets,
                                          int count) {
  // Reads Target even when MultiTargets is filled, so it must be set.
  Raise<AttackMultiShotByEvent>(SubId::AttackMultiShotBy, groupId, cell, targets.Target->SharedId,
                                count);
}

void Match3EventSender::AttackTopSideTargetBy(int groupId, int cell,
                                              const EnemyTargetData& targets) {
  // An absent list goes out as it is, with no fallback to Target, because this event accepts one.
  Raise<AttackTopSideTargetTargetByEvent>(SubId::AttackTopSideTargetBy, groupId, cell,
                                          MultiTargetIds(targets));
}

void Match3EventSender::CreateAnchorByMaster(ELineAnchorType type, int sharedId, int groupId,
                                             int level, float value, int criticalRatio, Vec2 source,
                                             Vec2 destination, int srcBlockId) {
  // The payload's order is not that of the parameters: groupId comes first, then type and
  // sharedId. Both ids are ints, so mixing them up still compiles.
  Raise<CreateAnchorEvent>(SubId::CreateAnchorByMaster, groupId, type, sharedId, level, value,
                           criticalRatio, Vec3(source, 0), Vec3(destination, 0), srcBlockId);
}

void Match3EventSender::CreateLineTracer(ELineTracerType type, int groupId, int sharedId,
                                         Vec2 source, float rotationDegrees, int level, int damage,
                                         int criticalRatio, int srcBlockId) {
  Raise<CreateLineTracerEvent>(SubId::CreateLineTracer, type, groupId, sharedId, source,
                               Quaternion::FromAngle(rotationDegrees), level, damage, criticalRatio,
                               srcBlockId);
}

void Match3EventSender::SendAbsorbData(int groupId, int enemyId, int srcBlockId, int bonusBuffKey,
                                       int bonusBuffCount) {
  Raise<SendAbsorbDataEvent>(SubId::SendAbsorbData, groupId, enemyId, srcBlockId, bonusBuffKey,
                             bonusBuffCount);
}

void Match3EventSender::SendSleepData(int groupId, int enemyId) {
  Raise<SendSleepDataEvent>(SubId::SendSleepData, groupId, enemyId);
}

void Match3EventSender::BonusCoin(int groupId, int amount, Vec2 position) {
  Raise<BonusCoinEvent>(SubId::BonusCoin, groupId, amount, position);
}

void Match3EventSender::BoardPoints(int groupId, const OwnersWord& word) {
  // The word travels as six separate elements, and their order must stay that of the event's
  // fields.
  Raise<BoardPointsEvent>(SubId::BoardPoints, groupId, word.Point, word.Earned, word.Price,
                          word.ShufflePrice, word.GalaxyPowerCurrent, word.GalaxyPowerMax);
}

void Match3EventSender::AnchorUsedUp(int groupId, int sharedId, int enemyId) {
  Raise<AnchorUsedUpEvent>(SubId::AnchorUsedUp, groupId, sharedId, enemyId);
}

}  // namespace Lumaris
