// The event calendar. The rows of one type in the `events` sheet are a cycle that repeats for ever,
// from the day of the backend's first start. Each repetition of a row is an edition, with an id
// and a sequence number of its own.
#pragma once

#include "base/Json.h"

namespace Velmora::Backend::Calendar {

inline constexpr int64_t DayMs = 24 * 3600 * 1000;

inline constexpr int SeasonPass = 101;
inline constexpr int SupportTower = 201;
inline constexpr int ChallengeMode = 202;

/// Unix milliseconds of a date column of an `events` row. Throws if it holds no date.
int64_t DateOf(const Json& event, std::string_view column);
bool IsRunning(const Json& event, int64_t now);
bool IsRewarding(const Json& event, int64_t now);

/// For each type, the edition that is not over yet and the one after it.
std::vector<Json> Editions(const std::vector<Json>& pattern, int64_t firstStart, int64_t now);

/// Copies of the `event_reward` rows for each of the editions.
std::vector<Json> RankRewards(const std::vector<Json>& pattern, const std::vector<Json>& editions);
/// Copies of the `season_pass` rows for each of the editions.
std::vector<Json> SeasonSteps(const std::vector<Json>& pattern, const std::vector<Json>& editions);

}  // namespace Velmora::Backend::Calendar
