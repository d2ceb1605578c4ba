// The rules of a match that the game plays by and that the backend bounds a match's claims by.
#pragma once

#include <cstdint>

namespace Velmora::MatchRules {

/// Hearts of a versus goal. An enemy that reaches it takes one, a boss two.
inline constexpr int VersusGoalHearts = 3;
inline constexpr int EnemyDamage = 1, BossDamage = 2;

/// The `wave` of a wave sheet's row that is a versus boss, and of the row whose additional data
/// describes the endless waves.
inline constexpr int BossWave = -1;
inline constexpr int EndlessWave = -9999;
/// Enemy types from this one on are bosses.
inline constexpr int FirstBossType = 1001;

/// The length of the road that a versus enemy walks from its start to the goal.
inline constexpr int VersusRoadLength = 1658;
/// The least time from the start of a match to its play: the loading lasts this at the least.
inline constexpr int LeastLoadingMs = 1500;

// The waits of the wave scheduler, which set the fastest pace of a match beside its wave sheet.
/// Before each wave in co-op and the support tower, and before a co-op boss comes.
inline constexpr double CoopWaveWaitSeconds = 2.5;
/// After each board's co-op boss, and between the two boards' bosses.
inline constexpr double CoopBossIntervalSeconds = 0.5;
/// Before the first wave of the challenge.
inline constexpr double ChallengeStartWaitSeconds = 1.5;
/// A versus boss is shown this long after the countdown before it takes the road: the enemies
/// left unite, then the boss grows.
inline constexpr int BossUniteShowMs = 600, BossGrowShowMs = 1300;
/// The countdown to a versus boss when the sheet does not say.
inline constexpr int DefaultBossSeconds = 60;

// The versus intro, after the loading: the match intro popup shows this long, and then the first
// phase's boss roulette rolls (for its template's `rollingTime`) and rests this long before play
// begins. The board takes no input until then (the popups cover it, and the roulette turns touch
// off), its towers do not fire and no wave begins. The tutorial's first game has neither.
inline constexpr double MatchIntroShownSeconds = 2;
inline constexpr double BossRouletteRollSeconds = 1.9;
inline constexpr double BossRouletteRestSeconds = 0.3;
inline constexpr double VersusIntroSeconds =
    MatchIntroShownSeconds + BossRouletteRollSeconds + BossRouletteRestSeconds;
/// One merge of a ghost tower sends its ghosts this far apart.
inline constexpr int GhostGapMs = 300;
/// The tower whose merge sends ghosts to the other's road, the only enemies that a player sends
/// there; its id is its skill's.
inline constexpr int GhostTowerId = 32;
/// The digits of the number that a friend types to join a friend's room.
inline constexpr int RoomNumberDigits = 6;

/// Room properties that the room's master writes and both screens follow: the hearts left in the
/// goal of the player with the lower actor number (the room's creator) and of the other, and the
/// wave begun, counted from 0. A match ends on both screens when a goal's hearts reach 0.
inline constexpr const char* LowerActorHeartsKey = "RHL";
inline constexpr const char* HigherActorHeartsKey = "RHH";
inline constexpr const char* CurrentWaveKey = "CW";
/// The room property of the kind of match, which the room's creator gives the room and a returner
/// rebuilds its match by. Nobody changes it after: the game server refuses it.
inline constexpr const char* GameTypeKey = "GT";

/// The event code of the match's own events between the clients, whose payload begins with the
/// kind of event, and the first kind that only play brings: swaps, spawns, hits and the rest.
inline constexpr int MatchEventCode = 101;
inline constexpr int FirstPlayEventKind = 11;
/// Kinds of match event of a rejoin and of a pause: the snapshot that the player who stayed offers
/// the one who came back, that one's word that it has rebuilt the match from it, and a pause.
inline constexpr int RejoinSnapshotEventKind = 3;
inline constexpr int RejoinCompleteEventKind = 4;
inline constexpr int PauseEventKind = 6;
/// The kind of match event by which the master deals the boards, from which each game builds the
/// match; and how long a game that has built it waits for the other's word that it has too,
/// before it plays on without that player. So play has begun on the master's screen that long
/// after the deal at the latest, whenever the other first speaks.
inline constexpr int DealEventKind = 1;
inline constexpr int64_t OpponentLoadWaitMs = 30'000;
/// The kind of match event by which a versus player gives up: the other's screen ends the match
/// as its own win.
inline constexpr int SurrenderEventKind = 30;
/// How long one who came back to a match waits in its room for the snapshot, each time.
inline constexpr int64_t RejoinSnapshotWaitMs = 10'000;
/// How long the other player may hold a match in all, by its pauses and its returns, before the
/// match no longer waits for it, and its longest single pause.
inline constexpr int64_t MatchHoldAllowanceMs = 20'000;
inline constexpr int64_t LongestHoldMs = 5'000;
/// The event by which the room's master announces itself, every half second once its match is
/// built.
inline constexpr int MasterStatusEventCode = 151;
/// Kinds of match event by which the master moves the enemies of a match, which only it decides:
/// it spawns them (on both boards, on one, a boss), hits them (one, several, the topmost, a burst)
/// and heals them.
inline constexpr int EnemyEventKinds[] = {14, 18, 19, 20, 21, 32, 33, 35};
constexpr bool IsEnemyEventKind(int kind) {
  for (const int enemyKind : EnemyEventKinds) {
    if (kind == enemyKind) return true;
  }
  return false;
}
/// How long a master that still announces itself may go without a word of the match's enemies
/// before the other player may take its role: one that spawns nothing holds a match for good, its
/// boss step among it, where the other waits for the boss. An honest master's longest gap is the
/// wait for a board that does not load (30 s) with the intro and the first wave's lead, or the
/// boss step's wait for the other board (10 s) with the longest holds of a match's pauses
/// (20 s): this clears both.
inline constexpr double MasterIdleSeconds = 60;

}  // namespace Velmora::MatchRules
