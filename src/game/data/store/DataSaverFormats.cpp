/*
 * Turns JSON values into bytes and back in three formats, and enciphers text under a password.
 * Each Deserialize undoes the Serialize of its own class and gives no value for input it cannot
 * read, so the store can treat that as bad data without catching exceptions. The encoder packs all
 * that Decode needs, except the password, into one Base64 text.
 */
#include "game/data/store/DataSaverFormats.h"

#include "base/CompactJson.h"
#include "base/Crypto.h"
#include "base/Text.h"

namespace Velmora {
namespace {

// KeySize counts bits, and this counts bytes. The key, the salt and the IV all have this size.
constexpr size_t EntropySize = DataSaverSimpleEncoder::KeySize / 8;
constexpr std::string_view XmlOpening = "<value>", XmlClosing = "</value>";

// The same password and salt must lead to the same key, so another iteration count would make
// stored entries undecipherable.
Bytes DeriveKey(std::string_view password, ByteView salt) {
  return Crypto::Pbkdf2HmacSha1(password, salt, DataSaverSimpleEncoder::DerivationIterations,
                                EntropySize);
}

}  // namespace

std::string EncodeText(std::string_view text, ETextEncoding encoding) {
  // The readers strip a mark if there is one, so entries of either encoding load alike.
  return std::string(encoding == ETextEncoding::Utf8WithMark ? ByteOrderMark : "").append(text);
}

std::string DataSaverJsonSerializer::Serialize(const Json& value, ETextEncoding encoding) const {
  return EncodeText(value.Dump(), encoding);
}

std::optional<Json> DataSaverJsonSerializer::Deserialize(std::string_view bytes) const {
  return Json::TryParse(WithoutByteOrderMark(bytes));
}

// The encoding is ignored because these bytes are not text, and a mark in front would be read as
// data.
std::string DataSaverBinarySerializer::Serialize(const Json& value, ETextEncoding) const {
  return std::string(AsText(CompactJson::ToNodeBytes(value)));
}

std::optional<Json> DataSaverBinarySerializer::Deserialize(std::string_view bytes) const {
  try {
    return CompactJson::FromNodeBytes(AsBytes(bytes));
  } catch (const CompactJson::Error&) {
    return std::nullopt;
  }
}

std::string DataSaverXmlSerializer::Serialize(const Json& value, ETextEncoding encoding) const {
  // Markup can occur only inside strings, where JSON's own escapes hide it.
  std::string text = value.Dump();
  for (const char markup : {'<', '>', '&'})
    text = Replace(text, {&markup, 1}, Format("\\u{0:X4}", int{markup}));
  return EncodeText(Format("{0}{1}{2}", XmlOpening, text, XmlClosing), encoding);
}

std::optional<Json> DataSaverXmlSerializer::Deserialize(std::string_view bytes) const {
  std::string_view text = WithoutByteOrderMark(bytes);
  if (!text.starts_with(XmlOpening) || !text.ends_with(XmlClosing)) return std::nullopt;
  // The two tags cannot overlap, so after the check above both removals stay inside the text.
  text.remove_prefix(XmlOpening.size());
  text.remove_suffix(XmlClosing.size());
  return Json::TryParse(text);
}

Bytes DataSaverSimpleEncoder::Generate256BitsOfRandomEntropy() {
  return Crypto::RandomBytes(EntropySize);
}

std::string DataSaverSimpleEncoder::Encode(std::string_view input,
                                           std::string_view password) const {
  // A new salt and IV for each call, so saving the same value twice gives different texts.
  const Bytes salt = Generate256BitsOfRandomEntropy();
  const Bytes iv = Generate256BitsOfRandomEntropy();
  const Bytes cipher = Crypto::Rijndael256Encrypt(AsBytes(input), DeriveKey(password, salt), iv);
  // Decode relies on this order: salt, IV, cipher. With an EntropySize of 32, the salt fills bytes
  // 0 to 31, the IV 32 to 63, and the cipher starts at 64.
  Bytes block = salt;
  block.insert(block.end(), iv.begin(), iv.end());
  block.insert(block.end(), cipher.begin(), cipher.end());
  return ToBase64(block);
}

std::optional<std::string> DataSaverSimpleEncoder::Decode(std::string_view input,
                                                          std::string_view password) const {
  const auto bytes = FromBase64(input);
  // Anything shorter than salt and IV together is turned away, as the slices below would reach
  // past its end.
  if (!bytes || bytes->size() < 2 * EntropySize) return std::nullopt;
  const ByteView block = *bytes;
  const ByteView salt = block.first(EntropySize);
  const ByteView iv = block.subspan(EntropySize, EntropySize);
  const auto plain =
      Crypto::Rijndael256Decrypt(block.subspan(2 * EntropySize), DeriveKey(password, salt), iv);
  // A failed decryption becomes no value, which the store logs as a damaged entry.
  if (!plain) return std::nullopt;
  return std::string(AsText(*plain));
}

}  // namespace Velmora
