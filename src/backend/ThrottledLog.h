// A line that a stranger can bring about as often as it likes, told at most once in a while, so
// that its flood does not fill the log, nor make writing it the backend's load.
#pragma once

#include <fmt/core.h>

#include <optional>
#include <string_view>

#include "base/Log.h"

namespace Velmora::Backend {

class ThrottledLog {
 public:
  explicit ThrottledLog(double seconds, ELogLevel level = ELogLevel::Warning)
      : _seconds(seconds), _level(level) {}

  /// Logs `text` unless it was logged less than the interval ago on the same clock of seconds;
  /// a line tells how many went untold since the one before.
  void Tell(std::string_view text, double now) {
    if (_lastTold && now - *_lastTold < _seconds) {
      ++_untold;
      return;
    }
    Log::Write(
        _level,
        fmt::format("{}{}", text,
                    _untold == 0 ? std::string()
                                 : fmt::format(" ({} more since the last word of it)", _untold)));
    _untold = 0;
    _lastTold = now;
  }

 private:
  double _seconds;
  ELogLevel _level;
  size_t _untold = 0;
  std::optional<double> _lastTold;
};

}  // namespace Velmora::Backend
