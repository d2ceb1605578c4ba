/*
 * Turns colour texts into colours and any text into a stable GUID. A colour that starts with "#"
 * goes through the hex parser, and other text is looked up in a table of names. Failure travels as
 * an empty optional until ParseColor replaces it with white.
 */
#include "game/framework/util/CommonUtil.h"

#include <algorithm>

#include "base/Crypto.h"
#include "base/Text.h"

namespace Velmora::CommonUtil {
namespace {

constexpr std::pair<std::string_view, uint32_t> NamedColors[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},    {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"gray", 0x808080},
    {"green", 0x008000},   {"grey", 0x808080},     {"lime", 0x00ff00},    {"lightblue", 0xadd8e6},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},    {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},     {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

std::optional<Color> ParseHexColor(std::string_view digits) {
  std::string full;
  // Up to four digits are doubled, so "f80" becomes "ff8800" and then gains the opaque alpha "ff".
  // Other lengths end up with a byte count other than four and are refused below.
  for (const char digit : digits) full.append(digits.size() <= 4 ? 2 : 1, digit);
  if (full.size() == 6) full += "ff";
  const std::optional<Bytes> bytes = FromHex(full);
  if (!bytes || bytes->size() != 4) return std::nullopt;
  return Color::FromBytes((*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3]);
}

}  // namespace

std::optional<Color> TryParseColor(std::string_view text) {
  if (text.starts_with('#')) return ParseHexColor(text.substr(1));
  for (const auto& [name, rgb] : NamedColors) {
    if (EqualsIgnoreCase(text, name)) return Color::FromHex(rgb);
  }
  return std::nullopt;
}

Color ParseColor(std::string_view text) { return TryParseColor(text).value_or(Color::White()); }

std::string StringToGuid(std::string_view text) {
  Bytes digest = Crypto::Md5(AsBytes(text));
  // A GUID's first three groups are little-endian numbers.
  for (const auto& [from, to] : {std::pair{0, 4}, {4, 6}, {6, 8}}) {
    std::reverse(digest.begin() + from, digest.begin() + to);
  }
  std::string guid = ToHex(digest);
  // Inserting from the back keeps the earlier positions valid. The 32 digits end up grouped
  // 8-4-4-4-12.
  for (const size_t position : {20, 16, 12, 8}) guid.insert(position, "-");
  return guid;
}

}  // namespace Velmora::CommonUtil
