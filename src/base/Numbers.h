// Numbers as text, whatever the locale, and arithmetic that is defined for every input.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Velmora {

// A whole number is an optional sign and digits; a decimal may add a point and an exponent. White
// space around either is allowed. A value that does not fit is not a number.
std::optional<int> ParseInt(std::string_view text);
std::optional<int64_t> ParseLong(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// The same, with 0 for what is not a number.
int ToInt(std::string_view text);
int64_t ToLong(std::string_view text);
float ToFloat(std::string_view text);

/// Up to 7 significant digits.
std::string NumberText(float value);
/// The shortest text that reads back as the same value.
std::string NumberText(double value);

/// Formats by a pattern: "N0" (grouped), "F1", "D2", "P0", "X2", or a picture such as "00",
/// "0.##" or "#,##0.00". Halves round away from zero. An empty pattern gives the plain text.
std::string FormatNumber(int64_t value, std::string_view pattern);
std::string FormatNumber(double value, std::string_view pattern);
std::string FormatNumber(float value, std::string_view pattern);
inline std::string FormatNumber(int value, std::string_view pattern) {
  return FormatNumber(int64_t{value}, pattern);
}

// Values beyond the result's range give its nearest end, and NaN gives 0.
int TruncateToInt(double value);
int64_t TruncateToLong(double value);
int FloorToInt(double value);
int CeilToInt(double value);
/// Halves go to the even neighbour.
int RoundToInt(double value);
int64_t RoundToLong(double value);
/// To `digits` decimals; halves go to the even neighbour.
double Round(double value, int digits = 0);

constexpr int SaturateToInt(int64_t value) {
  using Limits = std::numeric_limits<int>;
  if (value > Limits::max()) return Limits::max();
  return value < Limits::min() ? Limits::min() : static_cast<int>(value);
}

template <std::signed_integral T>
constexpr T SaturatingAdd(T a, std::type_identity_t<T> b) {
  T result{};
  if (!__builtin_add_overflow(a, b, &result)) return result;
  return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <std::signed_integral T>
constexpr T SaturatingSubtract(T a, std::type_identity_t<T> b) {
  T result{};
  if (!__builtin_sub_overflow(a, b, &result)) return result;
  return b > 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <std::signed_integral T>
constexpr T SaturatingMultiply(T a, std::type_identity_t<T> b) {
  T result{};
  if (!__builtin_mul_overflow(a, b, &result)) return result;
  return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <std::integral T>
constexpr T WrappingAdd(T a, std::type_identity_t<T> b) {
  __builtin_add_overflow(a, b, &a);
  return a;
}

template <std::integral T>
constexpr T WrappingSubtract(T a, std::type_identity_t<T> b) {
  __builtin_sub_overflow(a, b, &a);
  return a;
}

template <std::integral T>
constexpr T WrappingMultiply(T a, std::type_identity_t<T> b) {
  __builtin_mul_overflow(a, b, &a);
  return a;
}

/// Unlike std::clamp, defined when `min` is above `max`: `min` is tested first.
template <typename T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
  if (value < min) return min;
  return value > max ? max : value;
}

/// NaN gives 0.
constexpr float Clamp01(float value) { return value > 0 ? (value < 1 ? value : 1) : 0; }

/// For numbers, vectors and colours.
template <typename T>
constexpr T LerpUnclamped(const T& from, const T& to, float t) {
  return from + (to - from) * t;
}

/// Holds `t` between 0 and 1, and lands exactly on `to`.
template <typename T>
  requires(!std::is_integral_v<T>)
constexpr T Lerp(const T& from, const T& to, float t) {
  return t >= 1 ? to : LerpUnclamped(from, to, Clamp01(t));
}
constexpr float Lerp(float from, float to, float t) { return Lerp<float>(from, to, t); }

/// Where `value` lies between the two ends, from 0 to 1.
constexpr float InverseLerp(float from, float to, float value) {
  return from == to ? 0 : Clamp01((value - from) / (to - from));
}

}  // namespace Velmora
