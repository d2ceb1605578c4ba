// Keeping a clock that reads the time of day going on by the time that passed.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace Velmora {

/// Milliseconds of a clock that only moves on, and counts a machine's sleep too.
int64_t PassedMs();

/// A clock in wrapping milliseconds that is read from the system's time of day, such as the one
/// the network library times its links by, is set by hand or stepped by its synchronisation at any
/// moment and by any amount. Looked at before each use, this tells what it should read instead
/// whenever it moved otherwise than the time that passed since the last look, by more than the
/// tolerance: where it was, on by the time that passed. A stall, a stopped process or a machine
/// asleep moves both clocks alike, so stays what it was.
class ClockStep {
 public:
  /// Far more than the two clocks' rates differ by between two looks, and far less than any
  /// time-out timed by the clock.
  static constexpr uint32_t ToleranceMs = 250;

  /// `reading` is the clock's now, `passedMs` that of `PassedMs()`. The clock's reading to set, if
  /// it was moved; the look is then taken as at that reading.
  std::optional<uint32_t> Look(uint32_t reading, int64_t passedMs);

  /// Looks at the clock that `get` reads and, if it was moved, sets it by `set`: how far it had
  /// been moved, in milliseconds, if it was.
  std::optional<int32_t> Keep(uint32_t (*get)(), void (*set)(uint32_t));

 private:
  /// The last look: the passed time and the clock's reading.
  std::optional<std::pair<int64_t, uint32_t>> _mark;
};

}  // namespace Velmora
