// The time as the game server sees it, whatever the device's clock says.
#pragma once

#include <optional>
#include <tuple>

#include "base/DateTime.h"
#include "engine/lifetime/Signal.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Velmora {

class TimeManager : public SceneSingleton<TimeManager> {
 public:
  /// The account's offset from UTC, in whole hours.
  static inline TimeSpan UtcOffset;

  /// Starts the clock, which needs the signed-in account.
  void Initialize();
  void UpdateData();
  void Stop();

  /// Raised by the refresh that finds the device's clock gone on further than the game's, as a
  /// machine that slept leaves them: the game's clock stood still, so the server's time and the
  /// day's figures it shows are older than they look until an answer brings the server's time.
  Signal<> OnStoodStill;
  /// Raised by the refresh whose local day is later than any refresh's before: at midnight, or
  /// when an answer after a sleep brings a server's time of a later day.
  Signal<> OnDayTurned;

  /// As of the last refresh, which is at most a second old.
  DateTime ServerTime() const { return _serverTime; }
  DateTime LocalTime() const { return ConvertToLocalTime(_serverTime); }

  static DateTime EpochBeginTime() { return DateTime::UnixEpoch(); }
  /// Milliseconds, by the device's clock.
  static double UnixTimeStampNow();
  static DateTime ConvertUnixTimeToDateTime(double unixTimeStamp, bool isMilliseconds = true);
  static DateTime ConvertToLocalTime(DateTime time) { return time + UtcOffset; }

  // A day ends at 23:59:59.
  static DateTime GetLocalMidnight();
  static DateTime GetServerMidnight();
  static TimeSpan GetRemainTimeToMidnight();

  static std::tuple<int, int, int> ConvertSecondsToHHMMSS(int seconds) {
    return {seconds / 3600, seconds % 3600 / 60, seconds % 60};
  }

 private:
  std::optional<Task<>> _updater;
  DateTime _serverTime;
  DateTime _cachedServerTime;
  // Double, so that the clock keeps its milliseconds in a long session.
  double _cachedRealtimeSinceStartup = 0;
  int64_t _lastServerTime = 0;
  // Both clocks as the last refresh read them.
  int64_t _refreshWallMs = 0;
  double _refreshRealSeconds = 0;
  /// The latest local day that a refresh saw; none before the first.
  DateTime _refreshDay;

  void NoticeStandingStill();
};

}  // namespace Velmora
