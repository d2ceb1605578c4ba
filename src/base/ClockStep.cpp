#include "base/ClockStep.h"

#include <time.h>

#include <algorithm>
#include <chrono>

namespace Velmora {

int64_t PassedMs() {
#ifdef CLOCK_BOOTTIME
  timespec time{};
  clock_gettime(CLOCK_BOOTTIME, &time);
  return int64_t{time.tv_sec} * 1000 + time.tv_nsec / 1'000'000;
#else
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
#endif
}

std::optional<uint32_t> ClockStep::Look(uint32_t reading, int64_t passedMs) {
  std::optional<uint32_t> moved;
  if (_mark) {
    const auto expected =
        static_cast<uint32_t>(_mark->second + static_cast<uint32_t>(passedMs - _mark->first));
    // The readings wrap: a difference either way. The two clocks tick apart, by up to a
    // millisecond, so the clock goes on a millisecond past where it was expected, never to read
    // less than it was read as before the move.
    if (std::min(reading - expected, expected - reading) > ToleranceMs) {
      moved = reading = expected + 1;
    }
  }
  _mark = {passedMs, reading};
  return moved;
}

std::optional<int32_t> ClockStep::Keep(uint32_t (*get)(), void (*set)(uint32_t)) {
  const uint32_t reading = get();
  const std::optional<uint32_t> kept = Look(reading, PassedMs());
  if (!kept) return std::nullopt;
  set(*kept);
  return static_cast<int32_t>(reading - *kept);
}

}  // namespace Velmora
