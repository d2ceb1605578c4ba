// Instants and durations in milliseconds. A DateTime carries no time zone.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora {

class TimeSpan {
 public:
  constexpr TimeSpan() = default;
  TimeSpan(int hours, int minutes, int seconds);

  // Rounded to the millisecond, and held within a million years.
  static TimeSpan FromMilliseconds(double milliseconds);
  static TimeSpan FromSeconds(double seconds) { return FromMilliseconds(seconds * 1e3); }
  static TimeSpan FromMinutes(double minutes) { return FromMilliseconds(minutes * 60e3); }
  static TimeSpan FromHours(double hours) { return FromMilliseconds(hours * 3600e3); }
  static TimeSpan FromDays(double days) { return FromMilliseconds(days * 86400e3); }
  static constexpr TimeSpan Zero() { return {}; }

  // The parts of a negative span are all negative.
  int Days() const { return static_cast<int>(_milliseconds / 86'400'000); }
  int Hours() const { return static_cast<int>(_milliseconds / 3'600'000 % 24); }
  int Minutes() const { return static_cast<int>(_milliseconds / 60'000 % 60); }
  int Seconds() const { return static_cast<int>(_milliseconds / 1000 % 60); }
  int Milliseconds() const { return static_cast<int>(_milliseconds % 1000); }

  int64_t TotalMilliseconds() const { return _milliseconds; }
  double TotalSeconds() const { return _milliseconds / 1e3; }
  double TotalMinutes() const { return _milliseconds / 60e3; }
  double TotalHours() const { return _milliseconds / 3600e3; }
  double TotalDays() const { return _milliseconds / 86400e3; }

  /// "[-][d.]hh:mm:ss".
  std::string ToString() const;
  /// By a pattern of d, h, m, s and f, as in "hh\\:mm\\:ss"; without a sign.
  std::string ToString(std::string_view pattern) const;

  TimeSpan operator+(TimeSpan other) const;
  TimeSpan operator-(TimeSpan other) const { return *this + -other; }
  TimeSpan operator-() const;
  TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
  TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
  auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t _milliseconds = 0;
};

/// From year 1, the default, to year 9999. Arithmetic stops at either end.
class DateTime {
 public:
  constexpr DateTime() = default;
  /// Parts beyond their range carry over: day 32 of January is the first of February.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0);

  static constexpr DateTime MinValue() { return {}; }
  static DateTime MaxValue();
  static DateTime UnixEpoch() { return FromUnixMilliseconds(0); }
  static DateTime FromUnixMilliseconds(int64_t milliseconds);
  static DateTime FromUnixSeconds(int64_t seconds);
  /// Reads ISO 8601 and the usual written forms: "2026-03-01 09:30", "2026/3/1", "2026.03.01",
  /// "3/1/2026 9:30:00 PM". A time with a zone ("Z", "+09:00") is converted to UTC.
  static std::optional<DateTime> Parse(std::string_view text);

  int64_t UnixMilliseconds() const { return _unixMilliseconds; }
  int64_t UnixSeconds() const;
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return TimeOfDay().Hours(); }
  int Minute() const { return TimeOfDay().Minutes(); }
  int Second() const { return TimeOfDay().Seconds(); }
  int Millisecond() const { return TimeOfDay().Milliseconds(); }
  /// 0 is Sunday.
  int DayOfWeek() const;
  /// The midnight that began this day.
  DateTime Date() const { return *this - TimeOfDay(); }
  TimeSpan TimeOfDay() const;

  DateTime AddMilliseconds(double count) const { return *this + TimeSpan::FromMilliseconds(count); }
  DateTime AddSeconds(double count) const { return *this + TimeSpan::FromSeconds(count); }
  DateTime AddMinutes(double count) const { return *this + TimeSpan::FromMinutes(count); }
  DateTime AddHours(double count) const { return *this + TimeSpan::FromHours(count); }
  DateTime AddDays(double count) const { return *this + TimeSpan::FromDays(count); }

  /// By a pattern of yyyy, yy, MM, dd, HH, hh, mm, ss, fff and tt; a single letter does not pad.
  /// A backslash or single quotes keep letters as they are.
  std::string ToString(std::string_view pattern = "yyyy-MM-dd HH:mm:ss") const;
  /// "2026-03-01T09:30:00Z", with milliseconds when there are any.
  std::string ToIso8601() const;

  DateTime operator+(TimeSpan span) const;
  DateTime operator-(TimeSpan span) const { return *this + -span; }
  TimeSpan operator-(DateTime other) const;
  DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
  DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
  auto operator<=>(const DateTime&) const = default;

 private:
  static constexpr int64_t First = -62'135'596'800'000;
  static constexpr int64_t Last = 253'402'300'799'999;

  int64_t _unixMilliseconds = First;
};

}  // namespace Velmora
