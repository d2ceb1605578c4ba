// The payloads of a two-player match's events, element by element.
#pragma once

#include "game/combat/anchors/ELineAnchorType.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/points/OwnersWord.h"
#include "game/realtime/events/EventPayload.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/skills/tracers/ELineTracerType.h"

namespace Lumaris {

// The match's flow.

struct InitMatch3Event : EventPayload<InitMatch3Event> {
  // The handler gives both lists to `ParseBridgeData` together, and starts nothing if no boards
  // come of them. The master hears its own deal, so both players build from the same two lists.
  std::vector<int> MasterTypes;
  std::vector<int> SlaveTypes;

  // `std::tie` holds references to the members, so a value written through the tuple lands in the
  // event itself. The order of the names here is the order of the elements: both sides must agree
  // on it, and a new member is no part of the payload until it is named here.
  auto Fields() { return std::tie(MasterTypes, SlaveTypes); }
  bool IsValid() const;
};

struct LoadMatch3CompleteEvent : EventPayload<LoadMatch3CompleteEvent> {
  bool Complete = false;

  auto Fields() { return std::tie(Complete); }
};

struct RejoinMatch3Event : EventPayload<RejoinMatch3Event> {
  // Opaque bytes here, handed on whole to the relay server. The event is routed at any time,
  // because a player that rejoins has no initialized match yet and an in-match route would drop
  // it.
  std::vector<uint8_t> SerializedData;

  auto Fields() { return std::tie(SerializedData); }
};

struct RejoinMatch3CompleteEvent : EventPayload<RejoinMatch3CompleteEvent> {
  bool Complete = false;

  auto Fields() { return std::tie(Complete); }
};

struct PauseGameEvent : EventPayload<PauseGameEvent> {
  bool Pause = false;

  auto Fields() { return std::tie(Pause); }
};

// The event has no elements, so its arrival is the whole message. Who gave up follows from the
// sender alone.
struct SurrenderEvent : EventPayload<SurrenderEvent> {
  auto Fields() { return std::tie(); }
};

struct DisplayEmoticonEvent : EventPayload<DisplayEmoticonEvent> {
  // No group goes with it: the receiver shows it on the sender's board, whatever the payload says.
  uint8_t EmoticonId = 0;

  auto Fields() { return std::tie(EmoticonId); }
};

/// The heartbeat. Its one byte is always 1, and is not looked at.
struct MasterStatusEvent : EventPayload<MasterStatusEvent> {
  auto Fields() { return std::tie(); }
};

// The sender's own board. Galaxy powers and gauges are pairs of cell and value.

struct SwapEvent : EventPayload<SwapEvent> {
  // Neither cell comes with a board, as a swap is told only of the sender's own.
  uint8_t From = 0;
  uint8_t To = 0;

  auto Fields() { return std::tie(From, To); }
  bool IsValid() const;
};

struct SwapWithDataEvent : EventPayload<SwapWithDataEvent> {
  uint8_t From = 0;
  uint8_t To = 0;
  int Coins = 0;
  std::vector<int> Types;
  std::vector<uint8_t> Levels;
  // A flat list in which cell and value take turns: {12, 3, 40, 1} gives cell 12 the value 3 and
  // cell 40 the value 1. An odd length would leave a cell without its value.
  std::vector<uint8_t> GalaxyPowers;
  std::vector<uint8_t> Gauges;
  std::vector<int> RandomTicks;
  /// How much of `Coins` came from kills and bonuses.
  int Earned = 0;
  /// Of this move.
  int Price = 0;

  auto Fields() {
    return std::tie(From, To, Coins, Types, Levels, GalaxyPowers, Gauges, RandomTicks, Earned,
                    Price);
  }
  bool IsValid() const;
};

struct ShuffleEvent : EventPayload<ShuffleEvent> {
  bool IsPaid = false;
  // Goes to the shuffler of the sender's board together with the lists below, so the receiver lays
  // out what it is told and needs no roll of its own.
  std::vector<int> BlockIds;
  std::vector<int> Types;
  std::vector<uint8_t> Levels;
  std::vector<uint8_t> GalaxyPowers;
  std::vector<uint8_t> Gauges;

  auto Fields() { return std::tie(IsPaid, BlockIds, Types, Levels, GalaxyPowers, Gauges); }
  bool IsValid() const;
};

struct CreateRainbowBlockEvent : EventPayload<CreateRainbowBlockEvent> {
  uint8_t Cell = 0;
  int GalaxyPowerId = 0;

  auto Fields() { return std::tie(Cell, GalaxyPowerId); }
  bool IsValid() const;
};

struct SyncBlockDataEvent : EventPayload<SyncBlockDataEvent> {
  std::vector<uint8_t> Cells;
  // Narrower than the `int` types of a swap or a shuffle, so a type must fit in 16 bits to come
  // through unchanged.
  std::vector<int16_t> Types;
  std::vector<uint8_t> Levels;

  auto Fields() { return std::tie(Cells, Types, Levels); }
  bool IsValid() const;
};

// Enemies. Lists of two are by the sender's group id.

struct SpawnEnemyEvent : EventPayload<SpawnEnemyEvent> {
  int WaveId = 0;
  EEnemyType Type{};
  int Hp = 0;
  // The handler reads elements 0 and 1 of this list and of `DelaysMs` without looking at their
  // sizes, so both must hold two by then. Each index is a group as the sender counts it, and is
  // turned into the receiver's road before the spawn.
  std::vector<int> SharedIds;
  // Used only while the waves run. When they are paused the handler skips the spawn, and passes on
  // just the wave, the type and the shared id.
  std::vector<int> DelaysMs;

  auto Fields() { return std::tie(WaveId, Type, Hp, SharedIds, DelaysMs); }
  bool IsValid() const;
};

struct SpawnEnemyOneGroupOnlyEvent : EventPayload<SpawnEnemyOneGroupOnlyEvent> {
  SenderGroup Group;
  int WaveId = 0;
  EEnemyType Type{};
  int Hp = 0;
  // One id rather than a list, since one road alone gets the enemy. It spawns with no delay, and
  // not at all if that road has no room for another.
  int SharedId = 0;

  auto Fields() { return std::tie(Group, WaveId, Type, Hp, SharedId); }
  bool IsValid() const;
  static WireList Create(uint8_t id, int groupId, int waveId, const EnemyData& data, int sharedId);
  EnemyData Data() const { return {Type, Hp}; }
};

struct SpawnBossEnemyEvent : EventPayload<SpawnBossEnemyEvent> {
  int WaveDataId = 0;
  EEnemyType Type{};
  int Hp = 0;
  // Added to `Hp` for each group: with `Hp` 1000 and {0, 250} here, group 0's boss gets 1000 and
  // group 1's gets 1250. The sum goes through `SaturatingAdd`, so that a huge pair cannot wrap
  // round to a negative health.
  std::vector<int> AdditionalHp;
  std::vector<int> SharedIds;

  auto Fields() { return std::tie(WaveDataId, Type, Hp, AdditionalHp, SharedIds); }
  bool IsValid() const;
};

struct HitEnemyEvent : EventPayload<HitEnemyEvent> {
  SenderGroup Group;
  int EnemyId = 0;
  int AttackDamage = 0;
  EEnemyHitBy HitBy{};
  EBlockSkillType SrcBlockSkillType{};
  int SrcBlockId = 0;
  bool IsCritical = false;
  // The sender's verdict, which travels beside the damage, so the receiver need not work out from
  // its own copy's health whether the hit killed.
  bool IsDestroyed = false;
  bool IsHacked = false;

  auto Fields() {
    return std::tie(Group, EnemyId, AttackDamage, HitBy, SrcBlockSkillType, SrcBlockId, IsCritical,
                    IsDestroyed, IsHacked);
  }
  bool IsValid() const;
  /// Writes its own id, whatever `id` is.
  static WireList Create(uint8_t id, int groupId, int enemyId, const EnemyHitData& hit,
                         bool destroyed, bool hacked);
};

struct HealEnemyEvent : EventPayload<HealEnemyEvent> {
  SenderGroup Group;
  int EnemyId = 0;
  int HealAmount = 0;
  EEnemyHealBy HealBy{};
  EBlockSkillType SrcBlockSkillType{};
  int SrcBlockId = 0;

  auto Fields() {
    return std::tie(Group, EnemyId, HealAmount, HealBy, SrcBlockSkillType, SrcBlockId);
  }
  bool IsValid() const;
  /// Writes its own id, whatever `id` is.
  static WireList Create(uint8_t id, int groupId, int enemyId, const EnemyHealData& heal);
};

struct AttackEndPointEvent : EventPayload<AttackEndPointEvent> {
  SenderGroup Group;
  int EnemyId = 0;
  EEnemyType Type{};
  int GoalHp = 0;

  auto Fields() { return std::tie(Group, EnemyId, Type, GoalHp); }
  bool IsValid() const;
};

struct MoveBackByMagnetEvent : EventPayload<MoveBackByMagnetEvent> {
  SenderGroup Group;
  int EnemyId = 0;
  // A claim, not an order. The receiver matches it and `BonusBuffCount` against the pushes its own
  // copy of the enemy has noted, and moves the enemy by what `Claim` returns, or not at all.
  int Length = 0;
  int BonusBuffCount = 0;

  auto Fields() { return std::tie(Group, EnemyId, Length, BonusBuffCount); }
  bool IsValid() const;
};

struct MoveBackByWormholeEvent : EventPayload<MoveBackByWormholeEvent> {
  SenderGroup Group;
  // No distance is sent: the receiver's own wormhole skill handles the word, looked for on the
  // enemy's board first and on the other board after it.
  int EnemyId = 0;

  auto Fields() { return std::tie(Group, EnemyId); }
};

// Bosses' skills.

struct SetBossMovableEvent : EventPayload<SetBossMovableEvent> {
  SenderGroup Group;
  int EnemyId = 0;
  // False makes the boss stand: the handler passes on the opposite of this flag.
  bool Movable = false;
  EMoveLockBy Reason{};

  auto Fields() { return std::tie(Group, EnemyId, Movable, Reason); }
};

/// The cells that a boss turns into meteors, freezes or hacks.
struct BossCellsEvent : EventPayload<BossCellsEvent> {
  SenderGroup Group;
  int BossId = 0;
  // Meteors, ice boxes and hacked boxes share this layout, so nothing in the payload tells them
  // apart; only the event's sub id picks the handler.
  std::vector<uint8_t> Cells;

  auto Fields() { return std::tie(Group, BossId, Cells); }
  bool IsValid() const;
};
using CreateIceBoxEvent = BossCellsEvent;
using CreateHackedBoxEvent = BossCellsEvent;

struct MortarAttackEvent : EventPayload<MortarAttackEvent> {
  SenderGroup Group;
  int BossId = 0;
  // A list that is absent reaches the boss's code as an empty one, and so do the two below. The
  // receiver cannot tell the two cases apart.
  OptionalInts AnchorIds;
  OptionalInts TracerIds;
  OptionalInts Cells;
  bool IsRow = false;

  auto Fields() { return std::tie(Group, BossId, AnchorIds, TracerIds, Cells, IsRow); }
  bool IsValid() const;
};

// Towers and their skills.

struct AttackMultiTargetByEvent : EventPayload<AttackMultiTargetByEvent> {
  SenderGroup Group;
  uint8_t Cell = 0;
  std::vector<int> TargetIds;

  auto Fields() { return std::tie(Group, Cell, TargetIds); }
  bool IsValid() const;
};

struct AttackTopSideTargetTargetByEvent : EventPayload<AttackTopSideTargetTargetByEvent> {
  SenderGroup Group;
  uint8_t Cell = 0;
  // Optional, unlike the list in `AttackMultiTargetByEvent`: a volley without targets is still
  // passed on, with an empty list.
  OptionalInts TargetIds;

  auto Fields() { return std::tie(Group, Cell, TargetIds); }
  bool IsValid() const;
};

struct AttackMultiShotByEvent : EventPayload<AttackMultiShotByEvent> {
  SenderGroup Group;
  uint8_t Cell = 0;
  int TargetId = 0;
  uint8_t ShotCount = 0;

  auto Fields() { return std::tie(Group, Cell, TargetId, ShotCount); }
  bool IsValid() const;
};

struct CreateAnchorEvent : EventPayload<CreateAnchorEvent> {
  SenderGroup Group;
  ELineAnchorType Type{};
  int SharedId = 0;
  uint8_t Level = 0;
  float Value = 0;
  int CriticalRatio = 0;
  Vec3 Source{};
  // In co-op the receiver converts this point for its own side before the anchor is made, while
  // `Source` is passed on as sent.
  Vec3 Destination{};
  int SrcBlockId = 0;

  auto Fields() {
    return std::tie(Group, Type, SharedId, Level, Value, CriticalRatio, Source, Destination,
                    SrcBlockId);
  }
  bool IsValid() const;
};

/// A mine or a trap on the authority's side has been stepped on, by `EnemyId`, and is gone.
struct AnchorUsedUpEvent : EventPayload<AnchorUsedUpEvent> {
  SenderGroup Group;
  int SharedId = 0;
  // Looked up on the same road as the anchor, when the word arrives.
  int EnemyId = 0;

  auto Fields() { return std::tie(Group, SharedId, EnemyId); }
  bool IsValid() const;
};

struct CreateLineTracerEvent : EventPayload<CreateLineTracerEvent> {
  ELineTracerType Type{};
  SenderGroup Group;
  int SharedId = 0;
  Vec2 Source{};
  Quaternion Rotation;
  uint8_t Level = 0;
  int Damage = 0;
  int CriticalRatio = 0;
  int SrcBlockId = 0;

  // `Type` comes before `Group` here, the other way round from `CreateAnchorEvent`. The receiver
  // uses the type to find the skill that spawns the tracer, and drops the event if that board has
  // no such skill.
  auto Fields() {
    return std::tie(Type, Group, SharedId, Source, Rotation, Level, Damage, CriticalRatio,
                    SrcBlockId);
  }
  bool IsValid() const;
};

struct SendAbsorbDataEvent : EventPayload<SendAbsorbDataEvent> {
  SenderGroup Group;
  int EnemyId = 0;
  int SrcBlockId = 0;
  // The key and the count go to the absorb skill as they are. Either player may send this, whereas
  // `SendSleepDataEvent` is taken from the master alone.
  int BonusBuffKey = 0;
  int BonusBuffCount = 0;

  auto Fields() { return std::tie(Group, EnemyId, SrcBlockId, BonusBuffKey, BonusBuffCount); }
  bool IsValid() const;
};

struct SendSleepDataEvent : EventPayload<SendSleepDataEvent> {
  SenderGroup Group;
  int EnemyId = 0;

  auto Fields() { return std::tie(Group, EnemyId); }
};

/// Coins or gold that a tower has earned its board, at a position in the board's own space.
struct BonusCoinEvent : EventPayload<BonusCoinEvent> {
  SenderGroup Group;
  int Amount = 0;
  // Two coordinates are enough, as the receiver fills in a third of 0.
  Vec2 Position{};

  auto Fields() { return std::tie(Group, Amount, Position); }
  bool IsValid() const;
};

/// What the owner of a board shows of its economy, which its copy shows as it stands.
struct BoardPointsEvent : EventPayload<BoardPointsEvent> {
  SenderGroup Group;
  OwnersWord Word;

  // The word is spread into six elements after the group, not sent as one. A member added to
  // `OwnersWord` stays at home until it is listed here.
  auto Fields() {
    return std::tie(Group, Word.Point, Word.Earned, Word.Price, Word.ShufflePrice,
                    Word.GalaxyPowerCurrent, Word.GalaxyPowerMax);
  }
  bool IsValid() const;
};

// Shared objects.

/// Element 0 is the object's board on the sender's side, which the receiver does not need.
struct SharedObjectPositionEvent : EventPayload<SharedObjectPositionEvent> {
  // It keeps its place in the tuple although it goes unread, because elements are known by
  // position: without it `SharedId` would move to element 0 and the coordinates after it.
  int SharedGroup = 0;
  int SharedId = 0;
  int X = 0;
  int Y = 0;

  auto Fields() { return std::tie(SharedGroup, SharedId, X, Y); }
  bool IsValid() const;
};

struct RequestSharedObjectDetailInfoEvent : EventPayload<RequestSharedObjectDetailInfoEvent> {
  ESharedObjectGroup SharedGroup{};
  int SharedId = 0;

  auto Fields() { return std::tie(SharedGroup, SharedId); }
};

struct SyncEnemyObjectEvent : EventPayload<SyncEnemyObjectEvent> {
  int SharedId = 0;
  int WaveId = 0;
  EEnemyType Type{};
  int Hp = 0;
  // Told apart from `Hp`, where a spawn gives a single number: an enemy that is synced may already
  // have been hurt, say 300 left of 1000.
  int OriginHp = 0;
  int BossBonusHpThreshold = 0;
  bool BossHalfBonusReceived = false;
  Vec2 Position{};

  auto Fields() {
    return std::tie(SharedId, WaveId, Type, Hp, OriginHp, BossBonusHpThreshold,
                    BossHalfBonusReceived, Position);
  }
  bool IsValid() const;
  static WireList Create(uint8_t id, int sharedId, int waveId, const EnemyData& data,
                         Vec2 position);
  EnemyData Data() const;
};

}  // namespace Lumaris
