// Digests, key derivation, ciphers and secure randomness.
#pragma once

#include "base/Bytes.h"

namespace Velmora::Crypto {

/// From the system's strong source, never from the game's seed.
Bytes RandomBytes(size_t count);

Bytes Md5(ByteView data);
Bytes Sha256(ByteView data);
Bytes HmacSha256(ByteView key, ByteView data);
Bytes Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, size_t size);
/// Takes the same time wherever the two differ.
bool SecureEquals(ByteView a, ByteView b);

/// Rijndael with a 256-bit block, in CBC mode with PKCS7 padding. Key and IV are 32 bytes each;
/// other sizes throw std::invalid_argument.
Bytes Rijndael256Encrypt(ByteView plain, ByteView key, ByteView iv);
/// Nothing when the length or the padding is wrong.
std::optional<Bytes> Rijndael256Decrypt(ByteView cipher, ByteView key, ByteView iv);

/// AES-256-GCM under the SHA-256 of `secret`: a fresh nonce, the ciphertext and the tag.
Bytes AesEncrypt(ByteView plain, std::string_view secret);
/// Nothing when the data was changed or the secret is another.
std::optional<Bytes> AesDecrypt(ByteView sealed, std::string_view secret);

}  // namespace Velmora::Crypto
