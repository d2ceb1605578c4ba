/*
 * Converts bytes to and from hex and Base64. The Base64 pair moves bits through `pending`, with
 * `bits` counting those not yet used, and the URL forms only swap letters and padding around that
 * pair. The decoders give nothing for malformed text, never the part read so far.
 */
#include "base/Bytes.h"

#include <array>
#include <charconv>

#include "base/Text.h"

namespace Velmora {
namespace {

constexpr std::string_view Base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Filled with -1 first, because 0 is a real value, that of `A`.
constexpr auto Base64Values = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (int8_t value = 0; value < 64; ++value) values[Base64Alphabet[value]] = value;
  return values;
}();

}  // namespace

std::string ToHex(ByteView bytes) {
  std::string text;
  for (const uint8_t byte : bytes) text += fmt::format("{:02x}", byte);
  return text;
}

std::optional<Bytes> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char* pair = text.data() + 2 * i;
    // Both characters must be digits: at `1g` the parse stops after the 1, and the whole text is
    // refused.
    if (std::from_chars(pair, pair + 2, bytes[i], 16).ptr != pair + 2) return std::nullopt;
  }
  return bytes;
}

std::string ToBase64(ByteView bytes) {
  std::string text;
  uint32_t pending = 0;
  int bits = 0;
  for (const uint8_t byte : bytes) {
    pending = pending << 8 | byte;
    for (bits += 8; bits >= 6; bits -= 6) text += Base64Alphabet[pending >> (bits - 6) & 63];
  }
  // A lone byte 0x4D gives 19, `T`, and leaves two bits; moved up by 4 they give 16, `Q`, and
  // padding completes `TQ==`.
  if (bits > 0) text += Base64Alphabet[pending << (6 - bits) & 63];
  while (text.size() % 4 != 0) text += '=';
  return text;
}

std::optional<Bytes> FromBase64(std::string_view text) {
  Bytes bytes;
  uint32_t pending = 0;
  int bits = 0;
  size_t digits = 0, padding = 0;
  for (const char character : text) {
    // The cast keeps a character above 0x7F from becoming a negative index where char is signed.
    const int value = Base64Values[static_cast<uint8_t>(character)];
    if (value < 0 || padding > 0) {
      if (character != '=' && !Contains(AsciiWhiteSpace, {&character, 1})) return std::nullopt;
      padding += character == '=';
      continue;
    }
    ++digits;
    pending = pending << 6 | value;
    bits += 6;
    if (bits < 8) continue;
    bits -= 8;
    bytes.push_back(static_cast<uint8_t>(pending >> bits));
  }
  // `TQ==` counts 2 digits and 2 signs and passes; `A===` has too many signs, and `TQ=` does not
  // fill a group of four.
  if (padding > 2 || (digits + padding) % 4 != 0) return std::nullopt;
  return bytes;
}

std::string ToBase64Url(ByteView bytes) {
  return Replace(Replace(TrimEnd(ToBase64(bytes), "="), "+", "-"), "/", "_");
}

std::optional<Bytes> FromBase64Url(std::string_view text) {
  std::string standard = Replace(Replace(text, "-", "+"), "_", "/");
  while (standard.size() % 4 != 0) standard += '=';
  return FromBase64(standard);
}

}  // namespace Velmora
