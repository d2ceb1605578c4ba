// Working with UTF-8 text. Letter case means ASCII letters unless a comment says otherwise.
#pragma once

#include "base/Enum.h"
#include "base/Numbers.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

/// The text of a value: enums by name, "True" or "False", numbers by a pattern of FormatNumber,
/// anything else through its own ToString.
template <typename T>
std::string ToText(const T& value, std::string_view pattern = {}) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_enum_v<T>) {
    return EnumName(value);
  } else if constexpr (std::is_integral_v<T>) {
    return FormatNumber(static_cast<int64_t>(value), pattern);
  } else if constexpr (std::is_floating_point_v<T>) {
    return FormatNumber(value, pattern);
  } else if constexpr (requires { value.ToString(std::string()); }) {
    return pattern.empty() ? value.ToString() : value.ToString(std::string(pattern));
  } else {
    return value.ToString();
  }
}

/// A view of one argument of Format.
class FormatArgument {
 public:
  template <typename T>
  explicit FormatArgument(const T& value)
      : _value(&value), _print([](const void* held, std::string_view pattern) {
          return ToText(*static_cast<const T*>(held), pattern);
        }) {}
  std::string Print(std::string_view pattern) const { return _print(_value, pattern); }

 private:
  const void* _value;
  std::string (*_print)(const void*, std::string_view);
};

std::string FormatArguments(std::string_view format, std::span<const FormatArgument> arguments);

/// Fills "{0}", "{1:N0}" and "{2,5}"; "{{" and "}}" are braces. Safe for formats that come from
/// the server: a placeholder that is malformed or has no argument stays as it is written.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::array<FormatArgument, sizeof...(Args)> arguments{FormatArgument(args)...};
  return FormatArguments(format, arguments);
}

/// Format with as many arguments as the list holds.
std::string FormatList(std::string_view format, const std::vector<std::string>& arguments);

/// True for the empty text and for "null" in any letter case.
bool IsNullOrEmpty(std::string_view text);
/// Drops one leading and one trailing double quote.
std::string TrimQuotation(std::string_view text);

/// Keeps empty parts, so there is always at least one.
std::vector<std::string> Split(std::string_view text, char delimiter);
std::vector<std::string> Split(std::string_view text, std::string_view delimiter);
std::vector<std::string> SplitNonEmpty(std::string_view text, char delimiter);

template <typename Range>
std::string Join(const Range& items, std::string_view delimiter) {
  std::string text;
  std::string_view gap;
  for (const auto& item : items) {
    text.append(gap).append(ToText(item));
    gap = delimiter;
  }
  return text;
}

inline constexpr std::string_view AsciiWhiteSpace = " \t\n\v\f\r";
std::string Trim(std::string_view text, std::string_view characters = AsciiWhiteSpace);
std::string TrimStart(std::string_view text, std::string_view characters = AsciiWhiteSpace);
std::string TrimEnd(std::string_view text, std::string_view characters = AsciiWhiteSpace);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool Contains(std::string_view text, std::string_view part);
/// Replaces every occurrence.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// Malformed input becomes U+FFFD.
std::u32string ToUtf32(std::string_view text);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u32string_view text);
std::string ToUtf8(std::u16string_view text);
std::string ToUtf8(char32_t codePoint);
bool IsValidUtf8(std::string_view text);
/// The length in UTF-16 code units, which is how the game counts characters.
int Utf16Length(std::string_view text);
/// The longest start of the text with at most `length` UTF-16 code units.
std::string TruncateUtf16(std::string_view text, int length);

inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
std::string_view WithoutByteOrderMark(std::string_view text);

// Unicode character classes.
bool IsLetter(char32_t codePoint);
bool IsDigit(char32_t codePoint);
bool IsLetterOrDigit(char32_t codePoint);
/// A letter or digit that shows: not one of the Hangul fillers, letters that are drawn as nothing.
bool IsShownLetterOrDigit(char32_t codePoint);
bool IsWhiteSpace(char32_t codePoint);
bool IsControl(char32_t codePoint);

/// The program's one text hash, over UTF-16 code units. It names stored files and is compared
/// between peers, so it must never change.
int32_t TextHash(std::string_view text);

/// Escapes everything but letters, digits and "-._~".
std::string PercentEncode(std::string_view text);
/// Malformed escapes stay as they are.
std::string PercentDecode(std::string_view text);

}  // namespace Velmora
