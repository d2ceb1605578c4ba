#include "base/Numbers.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/Text.h"

namespace Velmora {
namespace {

constexpr std::string_view Digits = "0123456789";

template <typename T>
std::optional<T> ParseNumber(std::string_view padded) {
  std::string text = Trim(padded);
  const size_t signLength = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
  // Also keeps out "inf", "nan" and a second sign.
  if (text.find_first_of(".0123456789") != signLength) return std::nullopt;
  if (text.starts_with('+')) text.erase(0, 1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <typename T>
T Truncate(double value) {
  using Limits = std::numeric_limits<T>;
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(Limits::max())) return Limits::max();
  if (value <= static_cast<double>(Limits::min())) return Limits::min();
  return static_cast<T>(value);
}

/// A number as decimal digits, so that rounding goes by what a reader sees: 2.675 becomes 2.68.
struct Decimal {
  /// From "-123" or "1.25e+02".
  explicit Decimal(std::string_view text) : negative(text.starts_with('-')) {
    const auto parts = Split(text.substr(negative ? 1 : 0), 'e');
    point = static_cast<int>(std::min(parts[0].find('.'), parts[0].size()));
    if (parts.size() > 1) point += ToInt(parts[1]);
    digits = Replace(parts[0], ".", "");
  }

  /// Leaves exactly `decimals` digits after the point.
  void RoundTo(int decimals) {
    // One leading zero at least takes the carry.
    const int padding = std::max(1, 1 - point);
    digits.insert(0, padding, '0');
    point += padding;
    const size_t kept = point + decimals;
    bool carry = kept < digits.size() && digits[kept] >= '5';
    digits.resize(kept, '0');
    for (auto digit = digits.rbegin(); carry; ++digit) {
      carry = *digit == '9';
      *digit = carry ? '0' : static_cast<char>(*digit + 1);
    }
  }

  bool negative;
  std::string digits;
  int point;
};

struct Picture {
  int minWholeDigits = 1, minDecimals = 0, maxDecimals = 0;
  bool grouped = false;
  std::string prefix, suffix;
};

/// The precision of a pattern such as "N0"; nothing for a picture.
std::optional<int> PrecisionOf(std::string_view pattern, int fallback) {
  if (pattern.size() > 3 || !IsLetter(static_cast<uint8_t>(pattern[0]))) return std::nullopt;
  if (pattern.find_first_not_of(Digits, 1) != pattern.npos) return std::nullopt;
  return ParseInt(pattern.substr(1)).value_or(fallback);
}

std::optional<Picture> ReadPicture(std::string_view pattern) {
  if (pattern.empty()) return std::nullopt;
  const std::string letter = ToUpper(pattern.substr(0, 1));
  if (const auto precision = PrecisionOf(pattern, letter == "D" ? 1 : 2)) {
    if (letter == "D") return Picture{.minWholeDigits = std::max(1, *precision)};
    if (!Contains("FNP", letter)) return std::nullopt;
    return Picture{1, *precision, *precision, letter != "F", "", letter == "P" ? "%" : ""};
  }
  const size_t first = pattern.find_first_of("0#.");
  const size_t last = pattern.find_last_of("0#.");
  if (first == pattern.npos) return std::nullopt;
  auto sides = Split(pattern.substr(first, last + 1 - first), '.');
  sides.resize(2);
  const auto zerosIn = [](const std::string& side) {
    return static_cast<int>(std::ranges::count(side, '0'));
  };
  return Picture{zerosIn(sides[0]),
                 zerosIn(sides[1]),
                 static_cast<int>(sides[1].size()),
                 Contains(sides[0], ","),
                 std::string(pattern.substr(0, first)),
                 std::string(pattern.substr(last + 1))};
}

std::string Draw(Decimal number, const Picture& picture) {
  if (Contains(picture.prefix + picture.suffix, "%")) number.point += 2;
  number.RoundTo(picture.maxDecimals);
  std::string whole = TrimStart(number.digits.substr(0, number.point), "0");
  std::string fraction = TrimEnd(number.digits.substr(number.point), "0");
  const bool showsSign = number.negative && !(whole.empty() && fraction.empty());
  whole.insert(0, std::max<ptrdiff_t>(0, picture.minWholeDigits - std::ssize(whole)), '0');
  fraction.append(std::max<ptrdiff_t>(0, picture.minDecimals - std::ssize(fraction)), '0');
  for (auto at = std::ssize(whole) - 3; picture.grouped && at > 0; at -= 3) whole.insert(at, ",");
  return (showsSign ? "-" : "") + picture.prefix + whole + (fraction.empty() ? "" : ".") +
         fraction + picture.suffix;
}

template <typename T>
std::string FormatReal(T value, std::string_view pattern) {
  const auto picture = ReadPicture(pattern);
  if (!picture || !std::isfinite(value)) return NumberText(value);
  return Draw(Decimal(fmt::format("{}", value)), *picture);
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) { return ParseNumber<int>(text); }
std::optional<int64_t> ParseLong(std::string_view text) { return ParseNumber<int64_t>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseNumber<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseNumber<double>(text); }

int ToInt(std::string_view text) { return ParseInt(text).value_or(0); }
int64_t ToLong(std::string_view text) { return ParseLong(text).value_or(0); }
float ToFloat(std::string_view text) { return ParseFloat(text).value_or(0); }

// Adding zero turns -0 into 0.
std::string NumberText(float value) { return fmt::format("{:.7G}", value + 0.f); }
std::string NumberText(double value) { return fmt::format("{}", value + 0.0); }

std::string FormatNumber(int64_t value, std::string_view pattern) {
  if (pattern.starts_with('x') || pattern.starts_with('X')) {
    const std::string hex = fmt::format("{:0>{}x}", value, PrecisionOf(pattern, 1).value_or(1));
    return pattern[0] == 'X' ? ToUpper(hex) : hex;
  }
  const auto picture = ReadPicture(pattern);
  return picture ? Draw(Decimal(std::to_string(value)), *picture) : std::to_string(value);
}

std::string FormatNumber(double value, std::string_view pattern) {
  return FormatReal(value, pattern);
}
std::string FormatNumber(float value, std::string_view pattern) {
  return FormatReal(value, pattern);
}

int TruncateToInt(double value) { return Truncate<int>(value); }
int64_t TruncateToLong(double value) { return Truncate<int64_t>(value); }
int FloorToInt(double value) { return Truncate<int>(std::floor(value)); }
int CeilToInt(double value) { return Truncate<int>(std::ceil(value)); }
int RoundToInt(double value) { return Truncate<int>(std::nearbyint(value)); }
int64_t RoundToLong(double value) { return Truncate<int64_t>(std::nearbyint(value)); }

double Round(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::nearbyint(value * scale) / scale;
}

}  // namespace Velmora
