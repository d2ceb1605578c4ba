// A warning that a stranger can bring about as often as it likes, told at most once in a while,
// so that its flood does not fill the log.
#pragma once

#include <fmt/core.h>

#include <optional>
#include <string_view>

#include "base/Log.h"

namespace Velmora::Backend {

class ThrottledWarning {
 public:
  explicit ThrottledWarning(double seconds) : _seconds(seconds) {}

  /// Logs `text` unless it was logged less than the interval ago on the same clock of seconds;
  /// a line tells how many went untold since the one before.
  void Tell(std::string_view text, double now) {
    if (_lastTold && now - *_lastTold < _seconds) {
      ++_untold;
      return;
    }
    Log::Warning("{}{}", text,
                 _untold == 0 ? std::string()
                              : fmt::format(" ({} more since the last word of it)", _untold));
    _untold = 0;
    _lastTold = now;
  }

 private:
  double _seconds;
  size_t _untold = 0;
  std::optional<double> _lastTold;
};

}  // namespace Velmora::Backend
