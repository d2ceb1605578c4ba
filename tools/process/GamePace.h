// Keeps a headless game's clock from running ahead of the wall's. Headless, the game's clock runs
// at the speed of the CPU, and a backend in its own process, on the wall clock, refuses a win
// claimed sooner than a match can end: whoever drives the game waits, after each reply that tells
// the game's time, until the wall clock has run at least as long as the game's since the reply
// before. The game's clock stands between commands, and a wait that only made up for a standstill
// let the next match run at full speed: the second of two players, whose game stood while the
// first played its two guided battles, had the claims of both its own refused.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace Lumaris {

class GamePace {
 public:
  /// After a reply that told `gameSeconds` of the game's clock, which counts from naught again
  /// when the game is started again.
  void Keep(double gameSeconds) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point at = Clock::now();
    if (_last && gameSeconds > _last->second) {
      const Clock::time_point due =
          _last->first + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(gameSeconds - _last->second));
      if (due > at) std::this_thread::sleep_until(due);
      at = std::max(at, due);
    }
    _last = std::pair(at, gameSeconds);
  }

 private:
  /// When the game's clock was last read, and what it said.
  std::optional<std::pair<std::chrono::steady_clock::time_point, double>> _last;
};

}  // namespace Lumaris
