// Byte buffers and their text forms.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline Bytes ToBytes(std::string_view text) { return {text.begin(), text.end()}; }

/// Lower case, two digits a byte.
std::string ToHex(ByteView bytes);
std::optional<Bytes> FromHex(std::string_view text);

/// The standard alphabet, padded, on one line.
std::string ToBase64(ByteView bytes);
/// Skips white space; nothing when the text is not padded Base64.
std::optional<Bytes> FromBase64(std::string_view text);

/// The alphabet of tokens and URLs, without padding.
std::string ToBase64Url(ByteView bytes);
/// Takes either alphabet, with or without padding.
std::optional<Bytes> FromBase64Url(std::string_view text);

}  // namespace Velmora
