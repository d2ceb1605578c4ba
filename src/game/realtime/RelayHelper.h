// The room properties that hold a match's slowly changing state, and the mapping between actor
// numbers and boards. Group 0 is always the local board. Keys name a board by the order of the two
// actor numbers, so they mean the same on both clients whoever is master.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/Enum.h"
#include "base/WireValue.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "protocol/MatchRules.h"
#include "protocol/MatchingRange.h"

namespace Lumaris::RelayHelper {

namespace CustomProperty {
inline constexpr const char* GameType = MatchRules::GameTypeKey;
inline constexpr const char* RoomNumber = "RN";  ///< The only text; all others are ints.
inline constexpr const char* RoomStatus = "RS";
inline constexpr const char* RandomSeed = "RD";
inline constexpr const char* BossType = "BT";
inline constexpr const char* BossPhase = "BP";
inline constexpr const char* BossSpawnTime = "BST";
inline constexpr const char* CurrentWave = MatchRules::CurrentWaveKey;
inline constexpr const char* CurrentPhase = "CP";
inline constexpr const char* CurrentWaveEnemyCount = "EC";
inline constexpr const char* RemovedBossCountPvpLowerActor = "RBCL";
inline constexpr const char* RemovedBossCountPvpHigherActor = "RBCH";
inline constexpr const char* RemovedBossCountCoop = "RBC";
inline constexpr const char* WaveStepLowerActor = "WSL";
inline constexpr const char* WaveStepHigherActor = "WSH";
inline constexpr const char* RemainHeartLowerActor = MatchRules::LowerActorHeartsKey;
inline constexpr const char* RemainHeartHigherActor = MatchRules::HigherActorHeartsKey;
}  // namespace CustomProperty

inline constexpr const char* LobbySqlFilterTypeTrophy = TrophyLobbyKey;
inline constexpr const char* LobbySqlFilterTypeStatic = StaticLobbyKey;

enum class RoomState { WaitForPlayer, ReadyForMatch, Playing };

/// Set when both players are in the room, and kept between matches.
inline int LocalActorNumber = 0;
inline int RemoteActorNumber = 0;

/// Whether this client decides enemies, hits and waves: in local play, or as the room's master.
bool HasAuthority();
/// The gap of play between two of the things that this side, deciding, makes one after another
/// (ghosts, tracers, anchors); true when the rest is not to come: the gap was cut short, or the
/// role has passed to the other meanwhile. What an old master made after that is in no copy of
/// the new master's, which gives its shared ids out again.
Task<bool> DecidersGap(int groupId, int milliseconds);

/// Skipped in local play, outside a room and, if `masterOnly`, on the other client.
void SetRoomProperty(WireTable properties, bool masterOnly);
void SetRoomProperty(std::string_view key, WireValue value, bool masterOnly);
template <typename Enum>
  requires std::is_enum_v<Enum>
void SetRoomProperty(std::string_view key, Enum value, bool masterOnly) {
  SetRoomProperty(key, WireValue(static_cast<int>(value)), masterOnly);
}

/// The numbers that a property may hold. The peer may have written any other.
struct Bounds {
  int Min = std::numeric_limits<int>::min();
  int Max = std::numeric_limits<int>::max();

  bool Holds(int value) const { return value >= Min && value <= Max; }
};

/// Logs a value that the peer cannot rightly have written.
void LogImpossible(std::string_view key, int value);
/// A missing key, or a value outside `bounds`, is logged as an error and answered with `fallback`.
int GetRoomProperty(std::string_view key, int fallback, Bounds bounds = {});
std::string GetRoomProperty(std::string_view key, std::string fallback);
/// Only members of `Enum` that `isPossible` allows count.
template <typename Enum>
  requires std::is_enum_v<Enum>
Enum GetRoomProperty(std::string_view key, Enum fallback, bool (*isPossible)(Enum) = nullptr) {
  const int number = GetRoomProperty(key, static_cast<int>(fallback));
  const std::optional<Enum> value = EnumFromInt<Enum>(number);
  if (value && (!isPossible || isPossible(*value))) return *value;
  LogImpossible(key, number);
  return fallback;
}
/// Keeps the room's properties as they stand, for the match's first build to read should its link
/// break before the build is done: the client forgets the room with its link, and the build would
/// then read an empty room (a seed of the clock, no game type, no hearts), where the rejoin takes
/// up the match that it built.
void KeepRoomForBuild();
/// The build is done, or there is none: what it kept goes.
void ForgetRoomKeptForBuild();
/// For keys that a room may rightly lack, such as those of a boss that has not come yet.
bool HasRoomProperty(std::string_view key);
/// As `GetRoomProperty`, but a missing key is answered with `fallback` without a word.
int GetRoomPropertyOr(std::string_view key, int fallback, Bounds bounds = {});
template <typename Enum>
  requires std::is_enum_v<Enum>
Enum GetRoomPropertyOr(std::string_view key, Enum fallback, bool (*isPossible)(Enum) = nullptr) {
  return HasRoomProperty(key) ? GetRoomProperty(key, fallback, isPossible) : fallback;
}

/// Applies a changed property to the running match, unless `sender` may not decide it: what the
/// master decides (the hearts, the wave, the boss's time) comes from the master, a board's wave
/// step from the master or the board's own player.
void OnRoomPropertyUpdated(std::string_view key, const WireValue& value, int sender,
                           bool isMasters);
/// Shows a board's hearts, and ends the match at 0.
void SetHpValue(int groupId, int hp);

// In local play the actor numbers are the group ids.
bool IsLowerActorNumber(int actorNumber);
bool IsHigherActorNumber(int actorNumber);
int GetActorNoByGroupId(int groupId);
int GetGroupIdByActorNo(int actorNumber);
bool IsLowerActorNumberByGroupId(int groupId);
bool IsHigherActorNumberByGroupId(int groupId);
/// -1, logged, for an id that belongs to neither player.
int GetGroupIdBySharedId(int sharedId);

}  // namespace Lumaris::RelayHelper
