// The machine's own clocks. Only hosts read them; everyone else asks the host.
#pragma once

#include <chrono>
#include <cstdint>

namespace Velmora::SystemClock {

inline int64_t WallMs() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

inline double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace Velmora::SystemClock
