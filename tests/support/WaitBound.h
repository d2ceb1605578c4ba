// How long a test waits for what it means while it counts the turns that it plays, or the rounds
// that it serves, meanwhile, where what it waits for runs on the wall's clock as well: a backend in
// its own process, a room service or a transport on real sockets, whose time-outs, reports and
// keep times the turns do not move. A count alone ran out before such a thing came wherever the
// turns went quickly, as they do on a quiet machine or for a test whose other side the machine's
// load slows, and a time alone can be spent in a few turns where they go slowly: so the wait is
// over only once it has had both, its turns and its time of the wall's.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Velmora::Testing {

class WaitBound {
 public:
  /// The most of the wall's clock that a wait of a game's clock also waits for: longer than any
  /// time-out, report or keep time of the room service that the tests wait out (a link's 5 s, the
  /// 30 s of a silent pair, a room kept a few seconds), and well short of what CTest gives a test.
  static constexpr double LongestWallSeconds = 120;

  WaitBound(int turns, std::chrono::duration<double> wall)
      : _turnsLeft(turns),
        _until(Clock::now() + std::chrono::duration_cast<Clock::duration>(wall)) {}

  /// `seconds` of a game's clock, in turns of `turn` seconds, and as many of the wall's, up to
  /// `LongestWallSeconds`.
  static WaitBound OfPlay(double seconds, double turn) {
    return {static_cast<int>(std::ceil(seconds / turn - 1e-9)),
            std::chrono::duration<double>(std::min(seconds, LongestWallSeconds))};
  }

  /// Whether the wait has had its turns and its time of the wall's; else counts one more turn.
  bool IsSpent() {
    if (_turnsLeft > 0) {
      --_turnsLeft;
      return false;
    }
    return Clock::now() >= _until;
  }

 private:
  using Clock = std::chrono::steady_clock;
  int _turnsLeft;
  Clock::time_point _until;
};

}  // namespace Velmora::Testing
