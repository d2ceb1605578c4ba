/*
 * Wraps OpenSSL's digests, key derivation, random bytes and AES-256-GCM behind byte buffers. A
 * sealed message is the nonce, the ciphertext and the tag in a row, 28 bytes longer than the plain
 * text. Sealing and opening share RunGcm and FinishGcm and differ in when they handle the tag. A
 * failing library call throws, while a message that does not open gives nothing.
 */
#include "base/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace Velmora::Crypto {
namespace {

// 12 bytes is the nonce length that OpenSSL assumes for GCM, so none is set below; another size
// here would need that step.
constexpr size_t NonceSize = 12, TagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

/// For calls that fail only when the library itself is broken or out of memory.
void Require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("The cryptographic library failed");
}

Bytes Digest(const EVP_MD* kind, ByteView data) {
  Bytes digest(EVP_MD_get_size(kind));
  Require(EVP_Digest(data.data(), data.size(), digest.data(), nullptr, kind, nullptr) == 1);
  return digest;
}

/// Runs `data` through AES-GCM in place, and answers the context that the tag is still due to.
CipherContext RunGcm(Bytes& data, std::string_view secret, ByteView nonce, bool encrypt) {
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // Hashing turns a secret of any length into the 32 bytes that AES-256 takes as its key.
  const Bytes key = Sha256(AsBytes(secret));
  Require(context &&
          EVP_CipherInit(context.get(), EVP_aes_256_gcm(), key.data(), nonce.data(), encrypt) == 1);
  int size = static_cast<int>(data.size());
  // GCM keeps the length, so the output can overwrite the input. Empty data skips the call, as its
  // pointer may be null.
  Require(size == 0 || EVP_CipherUpdate(context.get(), data.data(), &size, data.data(), size) == 1);
  return context;
}

bool FinishGcm(const CipherContext& context) {
  // GCM has no bytes left to write at the end, but the call wants a buffer. Sealing, it completes
  // the tag; opening, it compares the tag set before.
  uint8_t nothing[TagSize];
  int size = 0;
  return EVP_CipherFinal_ex(context.get(), nothing, &size) == 1;
}

}  // namespace

Bytes RandomBytes(size_t count) {
  Bytes bytes(count);
  // Throwing here keeps a buffer still full of zeros from being used as random.
  Require(RAND_bytes(bytes.data(), static_cast<int>(count)) == 1);
  return bytes;
}

Bytes Md5(ByteView data) { return Digest(EVP_md5(), data); }

Bytes Sha256(ByteView data) { return Digest(EVP_sha256(), data); }

Bytes HmacSha256(ByteView key, ByteView data) {
  Bytes digest(EVP_MD_get_size(EVP_sha256()));
  // An empty key may come with a null pointer, so an empty string stands in. HMAC itself answers a
  // pointer, null when it fails.
  Require(HMAC(EVP_sha256(), key.empty() ? "" : AsText(key).data(), static_cast<int>(key.size()),
               data.data(), data.size(), digest.data(), nullptr));
  return digest;
}

Bytes Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, size_t size) {
  Bytes key(size);
  Require(PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                                 static_cast<int>(salt.size()), iterations, static_cast<int>(size),
                                 key.data()) == 1);
  return key;
}

bool SecureEquals(ByteView a, ByteView b) {
  // The sizes must match first, since the comparison reads `a.size()` bytes of both; its time does
  // not depend on where they differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Bytes AesEncrypt(ByteView plain, std::string_view secret) {
  // A fresh nonce each time, as GCM must not use one twice under the same key. It is sent in front
  // for the opening side.
  Bytes sealed = RandomBytes(NonceSize);
  Bytes data(plain.begin(), plain.end());
  const CipherContext context = RunGcm(data, secret, sealed, true);
  uint8_t tag[TagSize];
  Require(FinishGcm(context) &&
          EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag) == 1);
  sealed.insert(sealed.end(), data.begin(), data.end());
  sealed.insert(sealed.end(), tag, tag + TagSize);
  return sealed;
}

std::optional<Bytes> AesDecrypt(ByteView sealed, std::string_view secret) {
  // Anything shorter would put the ranges below out of bounds. Exactly 28 bytes is a sealed empty
  // text and can open to an empty result.
  if (sealed.size() < NonceSize + TagSize) return std::nullopt;
  Bytes data(sealed.begin() + NonceSize, sealed.end() - TagSize);
  Bytes tag(sealed.end() - TagSize, sealed.end());
  const CipherContext context = RunGcm(data, secret, sealed.first(NonceSize), false);
  Require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1);
  // `data` is already deciphered here but not yet proven: a wrong secret or a changed byte shows
  // only in this check, so it must come before the return.
  if (!FinishGcm(context)) return std::nullopt;
  return data;
}

}  // namespace Velmora::Crypto
