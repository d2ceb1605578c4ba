/*
 * Keeps spans and instants as plain counts of milliseconds and does the calendar work on top of
 * them with std::chrono. Results of arithmetic go back through FromMilliseconds or
 * FromUnixMilliseconds, which clamp them to the allowed range. Parsing runs left to right through
 * a reader that notes failure in a flag and is judged once at the end. Both pattern-taking
 * ToString methods share one expander and differ only in the callback that answers each letter.
 */
#include "base/DateTime.h"

#include <chrono>

#include "base/Text.h"

namespace Velmora {
namespace {

namespace chrono = std::chrono;

constexpr int64_t MillisecondsPerDay = 86'400'000;
// About 3.2e16, so adding two spans, or a span to an instant, stays far inside int64_t before the
// result is clamped again.
constexpr int64_t LongestSpan = MillisecondsPerDay * 366 * 1'000'000;

// Date() lands on a midnight, which makes the division exact. Dividing the raw count would
// truncate towards zero and put -1 ms on day 0 instead of day -1.
chrono::sys_days DayOf(DateTime time) {
  return chrono::sys_days(chrono::days(time.Date().UnixMilliseconds() / MillisecondsPerDay));
}

// Drops the sign, because the parts of a negative span are all negative and TimeSpan::ToString()
// writes a single minus in front. The width is a minimum: 2026 at width 1 stays "2026".
std::string Padded(int value, size_t width) {
  return fmt::format("{:0{}}", std::abs(value), width);
}

// Pads to three digits first and then cuts or extends on the right, so 45 ms gives "045", "04" at
// width 2 and "0450" at width 4. It cuts and does not round.
std::string Fraction(int milliseconds, size_t width) {
  std::string digits = Padded(milliseconds, 3);
  digits.resize(width, '0');
  return digits;
}

/// Replaces each run of one character by what `field` answers for it, if anything.
template <typename Field>
std::string Expand(std::string_view pattern, const Field& field) {
  std::string text;
  while (!pattern.empty()) {
    // The search answers npos when the run reaches the end of the pattern; the minimum turns that
    // into the remaining length.
    size_t length = std::min(pattern.find_first_not_of(pattern[0]), pattern.size());
    if (pattern[0] == '\\') {
      text += pattern.substr(1, 1);
      // Only the backslash and one character are consumed, whatever the run length, so two
      // backslashes write one.
      length = 2;
    } else if (pattern[0] == '\'') {
      // Without a closing quote the count becomes huge and the rest of the pattern is taken
      // literally.
      const std::string_view quoted = pattern.substr(1, pattern.find('\'', 1) - 1);
      text += quoted;
      length = quoted.size() + 2;
    } else {
      // Characters that `field` declines are copied, which is why "-", ":" and the T and Z of the
      // ISO pattern need no quoting.
      text += field(pattern[0], length).value_or(std::string(length, pattern[0]));
    }
    pattern.remove_prefix(std::min(length, pattern.size()));
  }
  return text;
}

/// Reads the written forms of a date and time from left to right.
class DateReader {
 public:
  explicit DateReader(std::string_view text) : _rest(text) {}

  std::optional<DateTime> Read() {
    DateTime time = ReadDate();
    Take(".");
    if (Take("T") || Take(" ")) {
      time += ReadTimeOfDay();
      // A written time is UTC plus its offset, so 09:30+09:00 becomes 00:30.
      time -= ReadZone();
    }
    // Text left over also refuses the whole input.
    if (!_valid || !_rest.empty()) return std::nullopt;
    return time;
  }

 private:
  bool Take(std::string_view token) {
    if (!_rest.starts_with(token)) return false;
    _rest.remove_prefix(token.size());
    return true;
  }

  std::string_view NextDigits() const {
    return _rest.substr(0, _rest.find_first_not_of("0123456789"));
  }

  // Takes at most `maxDigits` digits and leaves later ones unread. No digits or too large a number
  // only clears _valid; reading goes on and Read() refuses the result.
  int ReadNumber(size_t maxDigits, int max) {
    const std::string_view digits = NextDigits().substr(0, maxDigits);
    _rest.remove_prefix(digits.size());
    _valid = _valid && !digits.empty() && ToInt(digits) <= max;
    return ToInt(digits);
  }

  void ReadDateSeparator() { _valid = _valid && (Take("-") || Take("/") || Take(".")); }

  DateTime ReadDate() {
    // Four leading digits mean year, month, day; otherwise the order is month, day, year, so
    // "3/1/2026" is the first of March.
    const bool yearFirst = NextDigits().size() == 4;
    int year = 0;
    if (yearFirst) {
      year = ReadNumber(4, 9999);
      ReadDateSeparator();
    }
    const int month = ReadNumber(2, 12);
    ReadDateSeparator();
    const int day = ReadNumber(2, 31);
    if (!yearFirst) {
      ReadDateSeparator();
      // Exactly four digits are required here, so "3/1/26" is refused.
      _valid = _valid && NextDigits().size() == 4;
      year = ReadNumber(4, 9999);
    }
    // The constructor would carry 30 February over into March, so impossible dates, including
    // month or day 0, must be caught here.
    _valid = _valid && year > 0 && (chrono::year(year) / month / day).ok();
    return {year, month, day};
  }

  TimeSpan ReadTimeOfDay() {
    int hour = ReadNumber(2, 23);
    _valid = _valid && Take(":");
    const int minute = ReadNumber(2, 59);
    const int second = Take(":") ? ReadNumber(2, 59) : 0;
    std::string fraction(Take(".") ? NextDigits() : "");
    // The whole run of digits is consumed before it is cut or padded to milliseconds: ".5" becomes
    // 500 and ".123456" becomes 123.
    Take(fraction);
    fraction.resize(3, '0');
    Take(" ");
    if (const bool afternoon = Take("PM"); afternoon || Take("AM")) {
      // The remainder makes 12 AM hour 0 and 12 PM hour 12, while 9 PM becomes 21.
      hour = hour % 12 + (afternoon ? 12 : 0);
    }
    return TimeSpan(hour, minute, second) + TimeSpan::FromMilliseconds(ToInt(fraction));
  }

  TimeSpan ReadZone() {
    const bool west = Take("-");
    if (!west && !Take("+")) {
      Take("Z");
      return {};
    }
    const int hours = ReadNumber(2, 14);
    // Minutes may follow a colon, follow directly or be absent: "+09:00", "+0900" and "+09" agree.
    const TimeSpan offset(hours, Take(":") || !_rest.empty() ? ReadNumber(2, 59) : 0, 0);
    return west ? -offset : offset;
  }

  std::string_view _rest;
  bool _valid = true;
};

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : TimeSpan(FromSeconds(hours * 3600.0 + minutes * 60.0 + seconds)) {}

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
  TimeSpan span;
  span._milliseconds = Clamp(RoundToLong(milliseconds), -LongestSpan, LongestSpan);
  return span;
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
  return FromMilliseconds(static_cast<double>(_milliseconds + other._milliseconds));
}

TimeSpan TimeSpan::operator-() const {
  return FromMilliseconds(static_cast<double>(-_milliseconds));
}

std::string TimeSpan::ToString() const {
  // Days appear only when there are some: 26 hours give "1.02:00:00".
  return (_milliseconds < 0 ? "-" : "") + ToString(Days() != 0 ? "d.hh:mm:ss" : "hh:mm:ss");
}

std::string TimeSpan::ToString(std::string_view pattern) const {
  return Expand(pattern, [this](char letter, size_t width) -> std::optional<std::string> {
    switch (letter) {
      case 'd': return Padded(Days(), width);
      case 'h': return Padded(Hours(), width);
      case 'm': return Padded(Minutes(), width);
      case 's': return Padded(Seconds(), width);
      case 'f': return Fraction(Milliseconds(), width);
      default: return std::nullopt;
    }
  });
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   int millisecond) {
  // The clamps keep the year within what chrono::year can hold. Months count on from January, so
  // month 14 of 2025 is February 2026 and month 0 is the December before.
  const auto firstOfMonth = chrono::year(Clamp(year, 0, 10'000)) / chrono::January / 1 +
                            chrono::months(Clamp(month, -120'000, 120'000) - 1);
  const int64_t days = chrono::sys_days(firstOfMonth).time_since_epoch().count() + int64_t{day} - 1;
  *this = FromUnixMilliseconds(days * MillisecondsPerDay +
                               TimeSpan(hour, minute, second).TotalMilliseconds() + millisecond);
}

DateTime DateTime::MaxValue() { return FromUnixMilliseconds(Last); }

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds) {
  DateTime time;
  time._unixMilliseconds = Clamp(milliseconds, First, Last);
  return time;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  return FromUnixMilliseconds(SaturatingMultiply(seconds, 1000));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  return DateReader(ToUpper(Trim(text))).Read();
}

// Removing the milliseconds first rounds down before 1970 too: -1 ms has 999 of them and gives -1
// second, not 0.
int64_t DateTime::UnixSeconds() const { return (_unixMilliseconds - Millisecond()) / 1000; }

int DateTime::Year() const { return static_cast<int>(chrono::year_month_day(DayOf(*this)).year()); }

int DateTime::Month() const {
  return static_cast<unsigned>(chrono::year_month_day(DayOf(*this)).month());
}

int DateTime::Day() const {
  return static_cast<unsigned>(chrono::year_month_day(DayOf(*this)).day());
}

int DateTime::DayOfWeek() const { return chrono::weekday(DayOf(*this)).c_encoding(); }

// Counts from First, itself a midnight and the earliest instant, so the remainder is never
// negative, even before 1970.
TimeSpan DateTime::TimeOfDay() const {
  return TimeSpan::FromMilliseconds(
      static_cast<double>((_unixMilliseconds - First) % MillisecondsPerDay));
}

std::string DateTime::ToString(std::string_view pattern) const {
  return Expand(pattern, [this](char letter, size_t width) -> std::optional<std::string> {
    switch (letter) {
      case 'y': return Padded(width <= 2 ? Year() % 100 : Year(), width);
      case 'M': return Padded(Month(), width);
      case 'd': return Padded(Day(), width);
      case 'H': return Padded(Hour(), width);
      // Hour 0 gives 12, 12 gives 12 and 13 gives 1.
      case 'h': return Padded((Hour() + 11) % 12 + 1, width);
      case 'm': return Padded(Minute(), width);
      case 's': return Padded(Second(), width);
      case 'f': return Fraction(Millisecond(), width);
      case 't': return Hour() < 12 ? "AM" : "PM";
      default: return std::nullopt;
    }
  });
}

std::string DateTime::ToIso8601() const {
  return ToString(Millisecond() == 0 ? "yyyy-MM-ddTHH:mm:ssZ" : "yyyy-MM-ddTHH:mm:ss.fffZ");
}

DateTime DateTime::operator+(TimeSpan span) const {
  return FromUnixMilliseconds(_unixMilliseconds + span.TotalMilliseconds());
}

TimeSpan DateTime::operator-(DateTime other) const {
  return TimeSpan::FromMilliseconds(
      static_cast<double>(_unixMilliseconds - other._unixMilliseconds));
}

}  // namespace Velmora
