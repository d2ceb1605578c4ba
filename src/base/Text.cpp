/*
 * Parses, reshapes and classifies UTF-8 text. Decoding goes through TakeCodePoint, so the UTF-32
 * and UTF-16 forms, field widths, truncation and the hash agree on where characters begin and on
 * what malformed bytes become. Format strings are scanned once from left to right, with
 * FillPlaceholder judging the braced parts. Splitting, trimming and replacing work on bytes
 * instead and build on one another. No state is kept between calls.
 */
#include "base/Text.h"

#include <utf8proc.h>

#include <algorithm>

#include "base/Bytes.h"

namespace Velmora {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr char32_t FirstSupplementary = 0x10000;
constexpr char16_t FirstHighSurrogate = 0xD800, FirstLowSurrogate = 0xDC00;
// Bounds the blanks that a single placeholder can ask for.
constexpr int MaxFieldWidth = 256;

/// Takes one code point, or one malformed byte, off a text that is not empty.
std::optional<char32_t> TakeCodePoint(std::string_view& text) {
  utf8proc_int32_t codePoint = 0;
  const auto length = utf8proc_iterate(AsBytes(text).data(), std::ssize(text), &codePoint);
  // A malformed text still loses one byte, so loops over it end and pick up again at the next
  // valid character.
  text.remove_prefix(length > 0 ? length : 1);
  if (length <= 0) return std::nullopt;
  return codePoint;
}

/// Fills what stands between the braces of "{index,width:pattern}".
std::optional<std::string> FillPlaceholder(std::string_view placeholder,
                                           std::span<const FormatArgument> arguments) {
  // Only the first colon counts, so a pattern may hold commas and colons of its own. "2,5:N0"
  // gives index 2, width 5 and pattern "N0".
  const size_t colon = placeholder.find(':');
  const auto head = Split(placeholder.substr(0, colon), ',');
  const auto index = ParseInt(head[0]);
  const auto width = head.size() == 1 ? 0 : ParseInt(head[1]);
  if (!index || *index < 0 || *index >= std::ssize(arguments)) return std::nullopt;
  if (!width || *width < -MaxFieldWidth || *width > MaxFieldWidth) return std::nullopt;

  const std::string text =
      arguments[*index].Print(colon == placeholder.npos ? "" : placeholder.substr(colon + 1));
  if (*width == 0) return text;
  // Width 5 puts two blanks before "abc", and -5 puts them after it. Text wider than its field is
  // not cut.
  const std::string padding(std::max(0, std::abs(*width) - Utf16Length(text)), ' ');
  return *width < 0 ? text + padding : padding + text;
}

std::string ShiftLetters(std::string_view text, char fromA, char toA) {
  std::string shifted(text);
  for (char& character : shifted) {
    // Bytes of multi-byte characters lie outside the ASCII letters, so they pass through
    // unchanged.
    if (character >= fromA && character < fromA + 26) character += toA - fromA;
  }
  return shifted;
}

// Relies on the library numbering related categories consecutively, as it does from LU to LO and
// from ZS to ZP.
bool IsInCategories(char32_t codePoint, utf8proc_category_t first, utf8proc_category_t last) {
  const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(codePoint));
  return category >= first && category <= last;
}

}  // namespace

std::string FormatArguments(std::string_view format, std::span<const FormatArgument> arguments) {
  std::string text;
  while (!format.empty()) {
    // An opening brace that meets another one first is not closed. "{{0}}" therefore skips filling
    // and comes out as "{0}".
    const size_t close = format[0] == '{' ? format.find_first_of("{}", 1) : format.npos;
    const bool isClosed = close != format.npos && format[close] == '}';
    if (const auto filled =
            isClosed ? FillPlaceholder(format.substr(1, close - 1), arguments) : std::nullopt) {
      // The filled text is not scanned again, so braces inside an argument stay as they are.
      text += *filled;
      format.remove_prefix(close + 1);
      continue;
    }
    text += format[0];
    // A placeholder that could not be filled loses only its opening brace here; the rest follows
    // as plain characters.
    format.remove_prefix(format.starts_with("{{") || format.starts_with("}}") ? 2 : 1);
  }
  return text;
}

std::string FormatList(std::string_view format, const std::vector<std::string>& arguments) {
  // The argument views point at the strings in `arguments`, which outlive this call.
  return FormatArguments(format, std::vector<FormatArgument>(arguments.begin(), arguments.end()));
}

bool IsNullOrEmpty(std::string_view text) { return text.empty() || EqualsIgnoreCase(text, "null"); }

std::string TrimQuotation(std::string_view text) {
  if (text.starts_with('"')) text.remove_prefix(1);
  if (text.ends_with('"')) text.remove_suffix(1);
  return std::string(text);
}

std::vector<std::string> Split(std::string_view text, char delimiter) {
  return Split(text, std::string_view(&delimiter, 1));
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> parts;
  while (true) {
    // An empty delimiter would be found at position 0 forever, so it yields the whole text as one
    // part.
    const size_t end = delimiter.empty() ? text.npos : text.find(delimiter);
    parts.emplace_back(text.substr(0, end));
    if (end == text.npos) return parts;
    text.remove_prefix(end + delimiter.size());
  }
}

std::vector<std::string> SplitNonEmpty(std::string_view text, char delimiter) {
  std::vector<std::string> parts = Split(text, delimiter);
  std::erase(parts, "");
  return parts;
}

std::string Trim(std::string_view text, std::string_view characters) {
  return TrimEnd(TrimStart(text, characters), characters);
}

std::string TrimStart(std::string_view text, std::string_view characters) {
  // When there is nothing but characters to trim, the search gives npos, which substr would reject
  // by throwing; the minimum turns it into an empty result.
  return std::string(text.substr(std::min(text.find_first_not_of(characters), text.size())));
}

std::string TrimEnd(std::string_view text, std::string_view characters) {
  const size_t last = text.find_last_not_of(characters);
  return std::string(text.substr(0, last == text.npos ? 0 : last + 1));
}

std::string ToLower(std::string_view text) { return ShiftLetters(text, 'A', 'a'); }

std::string ToUpper(std::string_view text) { return ShiftLetters(text, 'a', 'A'); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToLower(a) == ToLower(b);
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  // Inserted text is not searched again, and an empty `from` leaves the text unchanged, because
  // Split then returns it whole.
  return Join(Split(text, from), to);
}

std::u32string ToUtf32(std::string_view text) {
  std::u32string codePoints;
  while (!text.empty()) codePoints += TakeCodePoint(text).value_or(ReplacementCharacter);
  return codePoints;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  for (const char32_t codePoint : ToUtf32(text)) {
    if (codePoint < FirstSupplementary) {
      units += static_cast<char16_t>(codePoint);
      continue;
    }
    // U+1F600 becomes 0xD83D and 0xDE00. The low half needs no subtraction, since 0x10000 has its
    // low ten bits clear.
    units += static_cast<char16_t>(FirstHighSurrogate + ((codePoint - FirstSupplementary) >> 10));
    units += static_cast<char16_t>(FirstLowSurrogate + (codePoint & 0x3FF));
  }
  return units;
}

std::string ToUtf8(char32_t codePoint) {
  const auto value = static_cast<utf8proc_int32_t>(codePoint);
  uint8_t bytes[4];
  // Surrogates and values above 0x10FFFF have no valid UTF-8 form and become U+FFFD. Four bytes
  // hold the longest encoding.
  const size_t length =
      utf8proc_encode_char(utf8proc_codepoint_valid(value) ? value : ReplacementCharacter, bytes);
  return std::string(AsText({bytes, length}));
}

std::string ToUtf8(std::u32string_view text) {
  std::string bytes;
  for (const char32_t codePoint : text) bytes += ToUtf8(codePoint);
  return bytes;
}

std::string ToUtf8(std::u16string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t codePoint = text[i];
    // Only a high surrogate directly followed by a low one is joined, and both units are consumed.
    // A lone surrogate goes on as it is and ToUtf8 replaces it.
    if ((codePoint & 0xFC00) == FirstHighSurrogate && i + 1 < text.size() &&
        (text[i + 1] & 0xFC00) == FirstLowSurrogate) {
      codePoint = FirstSupplementary + ((codePoint & 0x3FF) << 10) + (text[++i] & 0x3FF);
    }
    bytes += ToUtf8(codePoint);
  }
  return bytes;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    if (!TakeCodePoint(text)) return false;
  }
  return true;
}

int Utf16Length(std::string_view text) { return static_cast<int>(ToUtf16(text).size()); }

std::string TruncateUtf16(std::string_view text, int length) {
  std::string kept;
  for (const char32_t codePoint : ToUtf32(text)) {
    const int units = codePoint < FirstSupplementary ? 1 : 2;
    // Stops rather than split a pair: with length 2, "a" followed by U+1F600 keeps only "a". A
    // length of zero or less keeps nothing.
    if (length < units) break;
    length -= units;
    kept += ToUtf8(codePoint);
  }
  return kept;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0);
}

bool IsLetter(char32_t codePoint) {
  return IsInCategories(codePoint, UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LO);
}

bool IsDigit(char32_t codePoint) {
  return IsInCategories(codePoint, UTF8PROC_CATEGORY_ND, UTF8PROC_CATEGORY_ND);
}

bool IsLetterOrDigit(char32_t codePoint) { return IsLetter(codePoint) || IsDigit(codePoint); }

bool IsShownLetterOrDigit(char32_t codePoint) {
  // A letter that is ignorable by default is drawn as nothing where it stands alone.
  return IsLetterOrDigit(codePoint) &&
         !utf8proc_get_property(static_cast<utf8proc_int32_t>(codePoint))->ignorable;
}

bool IsWhiteSpace(char32_t codePoint) {
  constexpr char32_t NextLine = 0x85;
  // Tab to carriage return and U+0085 count as control characters in Unicode, so the separator
  // categories alone would miss them.
  return (codePoint >= '\t' && codePoint <= '\r') || codePoint == NextLine ||
         IsInCategories(codePoint, UTF8PROC_CATEGORY_ZS, UTF8PROC_CATEGORY_ZP);
}

bool IsControl(char32_t codePoint) {
  return IsInCategories(codePoint, UTF8PROC_CATEGORY_CC, UTF8PROC_CATEGORY_CC);
}

int32_t TextHash(std::string_view text) {
  // FNV-1a, a code unit at a time.
  uint32_t hash = 2166136261u;
  // Takes in all 16 bits of a unit at once, so hashing the same text byte by byte would give other
  // values.
  for (const char16_t unit : ToUtf16(text)) hash = (hash ^ unit) * 16777619u;
  return static_cast<int32_t>(hash);
}

std::string PercentEncode(std::string_view text) {
  std::string encoded;
  for (const char character : text) {
    const auto code = static_cast<uint8_t>(character);
    // Without the ASCII check a lone byte would be classed as a code point: 0xC3, the first byte
    // of "é", would pass as the letter U+00C3.
    if (code < 0x80 && (IsLetterOrDigit(code) || Contains("-._~", {&character, 1}))) {
      encoded += character;
    } else {
      encoded += fmt::format("%{:02X}", code);
    }
  }
  return encoded;
}

std::string PercentDecode(std::string_view text) {
  std::string decoded;
  while (!text.empty()) {
    const auto byte =
        text[0] == '%' && text.size() >= 3 ? FromHex(text.substr(1, 2)) : std::nullopt;
    decoded += byte ? static_cast<char>(byte->front()) : text[0];
    // Decoded characters are not looked at again, so "%2541" becomes "%41" and not "A".
    text.remove_prefix(byte ? 3 : 1);
  }
  return decoded;
}

}  // namespace Velmora
