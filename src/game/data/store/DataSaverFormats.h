// How the local store turns a value into bytes, and how it enciphers them.
#pragma once

#include "base/Bytes.h"
#include "base/Json.h"

namespace Velmora {

/// Text is always UTF-8. Readers accept it with or without the byte-order mark.
enum class ETextEncoding { Utf8WithMark, Utf8 };

std::string EncodeText(std::string_view text, ETextEncoding encoding);

class IDataSaverSerializer {
 public:
  virtual ~IDataSaverSerializer() = default;
  virtual std::string Serialize(const Json& value, ETextEncoding encoding) const = 0;
  /// Nothing when the bytes cannot be read.
  virtual std::optional<Json> Deserialize(std::string_view bytes) const = 0;
};

class DataSaverJsonSerializer : public IDataSaverSerializer {
 public:
  std::string Serialize(const Json& value, ETextEncoding encoding) const override;
  std::optional<Json> Deserialize(std::string_view bytes) const override;
};

/// The node bytes of the compact JSON form.
class DataSaverBinarySerializer : public IDataSaverSerializer {
 public:
  std::string Serialize(const Json& value, ETextEncoding encoding) const override;
  std::optional<Json> Deserialize(std::string_view bytes) const override;
};

/// One `<value>` element around the value's JSON text.
class DataSaverXmlSerializer : public IDataSaverSerializer {
 public:
  std::string Serialize(const Json& value, ETextEncoding encoding) const override;
  std::optional<Json> Deserialize(std::string_view bytes) const override;
};

class IDataSaverEncoder {
 public:
  virtual ~IDataSaverEncoder() = default;
  virtual std::string Encode(std::string_view input, std::string_view password) const = 0;
  /// Nothing when the input is damaged or the password is another.
  virtual std::optional<std::string> Decode(std::string_view input,
                                            std::string_view password) const = 0;
};

/// Base64 of a fresh salt, a fresh IV and the Rijndael-256 ciphertext.
class DataSaverSimpleEncoder : public IDataSaverEncoder {
 public:
  /// In bits; also the size of the salt and of the IV.
  static constexpr int KeySize = 256;
  static constexpr int DerivationIterations = 1000;

  static Bytes Generate256BitsOfRandomEntropy();
  std::string Encode(std::string_view input, std::string_view password) const override;
  std::optional<std::string> Decode(std::string_view input,
                                    std::string_view password) const override;
};

}  // namespace Velmora
