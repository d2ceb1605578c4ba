// The numbers that name the events of a two-player match.
#pragma once

#include <cstdint>
#include <iterator>

#include "protocol/MatchRules.h"

namespace Lumaris {

struct RaiseEventIds {
  static constexpr uint8_t SyncSharedObject = 3;
  static constexpr uint8_t SyncSharedObjectDetailInfo = 4;
  static constexpr uint8_t Match3CustomEvent = 101;
  static constexpr uint8_t Match3ServerCheck = 102;
  static constexpr uint8_t MasterStatus = 151;
};
// The room service tells by it when a master has begun to lead its match.
static_assert(RaiseEventIds::MasterStatus == Velmora::MatchRules::MasterStatusEventCode);

namespace RaiseEventIdExtension {
/// No event of a match needs the room service to forward it constantly.
constexpr bool IsHttpForwardConstWebFlagRequired(uint8_t eventId) { return false; }
}  // namespace RaiseEventIdExtension

/// The first element of a `SyncSharedObjectDetailInfo` payload.
struct RaiseSyncSharedObjectDetailSubIds {
  static constexpr uint8_t EnemyObject = 1;
};

/// The first element of a `Match3CustomEvent` payload.
struct RaiseMatch3EventSubIds {
  static constexpr uint8_t ReadyForMatch3Game = 1;
  static constexpr uint8_t LoadMatch3Complete = 2;
  static constexpr uint8_t RejoinMatch3Game = 3;
  static constexpr uint8_t RejoinMatch3GameComplete = 4;
  static constexpr uint8_t PauseGame = 6;
  static constexpr uint8_t Swap = 11;
  static constexpr uint8_t SwapWithData = 12;
  static constexpr uint8_t Shuffle = 13;
  static constexpr uint8_t HitEnemy = 14;
  static constexpr uint8_t EnemySkillCreateWood = 15;
  static constexpr uint8_t CreateAnchorByMaster = 16;
  static constexpr uint8_t AttackEndPoint = 17;
  static constexpr uint8_t AttackMultiTargetBy = 18;
  static constexpr uint8_t SpawnEnemyEvent = 19;
  static constexpr uint8_t SpawnEnemyOneGroupOnly = 20;
  static constexpr uint8_t SpawnBossEnemy = 21;
  static constexpr uint8_t CreateIceBox = 22;
  static constexpr uint8_t CreateRainbowBlock = 23;
  static constexpr uint8_t SyncBlockData = 24;
  static constexpr uint8_t MoveBackByMagnet = 25;
  static constexpr uint8_t MoveBackByWormhole = 26;
  static constexpr uint8_t SetBossMovable = 27;
  static constexpr uint8_t CreateLineTracer = 28;
  static constexpr uint8_t RequestSharedObjectDetailInfoEvent = 29;
  static constexpr uint8_t Surrender = 30;
  static constexpr uint8_t EnemySkillMortarAttack = 31;
  static constexpr uint8_t HealEnemy = 32;
  static constexpr uint8_t AttackTopSideTargetBy = 33;
  static constexpr uint8_t DisplayEmoticon = 34;
  static constexpr uint8_t AttackMultiShotBy = 35;
  static constexpr uint8_t CreateHackedBox = 36;
  static constexpr uint8_t SendAbsorbData = 37;
  static constexpr uint8_t SendSleepData = 38;
  static constexpr uint8_t BonusCoin = 39;
  static constexpr uint8_t BoardPoints = 40;
  static constexpr uint8_t AnchorUsedUp = 41;
};

/// The first element of a server check, and the values that follow it.
struct RaiseServerCheckEventId {
  static constexpr int Shuffle = 1001;          ///< Shuffle count.
  static constexpr int MergeGalaxy = 1002;      ///< Merge count, buff count, skill type, level.
  static constexpr int AttackEndPoint = 1003;   ///< The goal's user id, hearts taken.
  static constexpr int Surrender = 1004;        ///< User id.
  static constexpr int RemoveBossEnemy = 1005;  ///< The board's user id.
  static constexpr int NewWaveBegin = 1006;     ///< Wave, counted from 1.
  static constexpr int ChallengeScore = 1007;   ///< Seconds played.
  // Each of these four carries a user id. The game server knows the last two by one number.
  static constexpr int NetworkOpponentDisconnected = 2001;
  static constexpr int NetworkOpponentReconnected = 2002;
  static constexpr int NetworkMasterSwitched = 2003;
  static constexpr int NetworkAppClosed = 2003;
  static constexpr int StartGame = 5000;
};

// The backend tells play from what came before it by these.
static_assert(RaiseEventIds::Match3CustomEvent == Velmora::MatchRules::MatchEventCode &&
              RaiseMatch3EventSubIds::Swap == Velmora::MatchRules::FirstPlayEventKind &&
              RaiseMatch3EventSubIds::PauseGame < Velmora::MatchRules::FirstPlayEventKind);
// And whether a player who came back was offered its match, and how long its holds lasted.
static_assert(RaiseMatch3EventSubIds::RejoinMatch3Game ==
                  Velmora::MatchRules::RejoinSnapshotEventKind &&
              RaiseMatch3EventSubIds::RejoinMatch3GameComplete ==
                  Velmora::MatchRules::RejoinCompleteEventKind &&
              RaiseMatch3EventSubIds::PauseGame == Velmora::MatchRules::PauseEventKind);
// And the surrender that the room service tells in the name of one who went to another match.
static_assert(RaiseMatch3EventSubIds::Surrender == Velmora::MatchRules::SurrenderEventKind);
// And a master that moves no enemy.
static_assert([] {
  using Ids = RaiseMatch3EventSubIds;
  constexpr uint8_t kinds[] = {Ids::HitEnemy,
                               Ids::AttackMultiTargetBy,
                               Ids::SpawnEnemyEvent,
                               Ids::SpawnEnemyOneGroupOnly,
                               Ids::SpawnBossEnemy,
                               Ids::HealEnemy,
                               Ids::AttackTopSideTargetBy,
                               Ids::AttackMultiShotBy};
  for (size_t index = 0; index < std::size(kinds); ++index) {
    if (kinds[index] != Velmora::MatchRules::EnemyEventKinds[index]) return false;
  }
  return std::size(kinds) == std::size(Velmora::MatchRules::EnemyEventKinds);
}());

}  // namespace Lumaris
