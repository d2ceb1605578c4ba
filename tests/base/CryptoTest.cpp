/*
 * Checks the ciphers, digests and Base64 forms against fixed answers and by reading back what was
 * written. Deciphering and decoding give an optional, so a refusal shows as an empty result and
 * needs no catch. Keys and vectors for the Rijndael tests come from one helper, which keeps each
 * run the same.
 */
#include "base/Crypto.h"

#include <gtest/gtest.h>

#include <numeric>

namespace Velmora {
namespace {

Bytes Counting(uint8_t first) {
  Bytes bytes(32);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

TEST(Rijndael256, MatchesIndependentVectors) {
  const Bytes zeros(32);
  // Only the first 32 bytes, one block, are compared.
  EXPECT_EQ(ToHex(Crypto::Rijndael256Encrypt(zeros, zeros, zeros)).substr(0, 64),
            "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3");
  EXPECT_EQ(ToHex(Crypto::Rijndael256Encrypt(AsBytes("77u/NQ=="), Counting(0), Counting(32))),
            "e9cc09c1c5ef4019f780f90cf097b4e6653316888f8334fda0297e0813f53444");
}

TEST(Rijndael256, DeciphersEveryLengthAndRefusesDamage) {
  const Bytes key = Counting(0), iv = Counting(32);
  for (const size_t size : {0, 1, 31, 32, 33, 100}) {
    const Bytes plain(size, 0xA5);
    Bytes cipher = Crypto::Rijndael256Encrypt(plain, key, iv);
    EXPECT_EQ(Crypto::Rijndael256Decrypt(cipher, key, iv), plain);
    // The vector stands in as a wrong key here, and the lost byte below leaves a length that is no
    // whole number of blocks.
    EXPECT_FALSE(Crypto::Rijndael256Decrypt(cipher, iv, iv));
    cipher.pop_back();
    EXPECT_FALSE(Crypto::Rijndael256Decrypt(cipher, key, iv));
  }
}

TEST(Crypto, DigestsMatchPublishedVectors) {
  EXPECT_EQ(ToHex(Crypto::Md5(AsBytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ToHex(Crypto::HmacSha256(AsBytes("Jefe"), AsBytes("what do ya want for nothing?"))),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(ToHex(Crypto::Pbkdf2HmacSha1("password", AsBytes("salt"), 2, 20)),
            "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
}

TEST(Crypto, AesNoticesAnyChange) {
  Bytes sealed = Crypto::AesEncrypt(AsBytes("text"), "secret");
  EXPECT_EQ(Crypto::AesDecrypt(sealed, "secret"), ToBytes("text"));
  EXPECT_FALSE(Crypto::AesDecrypt(sealed, "other"));
  // Flipping one bit keeps the length, so only a check of the content can notice it.
  sealed[13] ^= 1;
  EXPECT_FALSE(Crypto::AesDecrypt(sealed, "secret"));
}

TEST(Base64, PadsAndRefusesWhatIsMalformed) {
  for (const auto& [plain, text] :
       {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo\xFB\xFF", "Zm9v+/8="}}) {
    EXPECT_EQ(ToBase64(AsBytes(plain)), text);
    EXPECT_EQ(FromBase64(text), ToBytes(plain));
  }
  // In turn: padding left out, six bits that fill no byte, padding before the end, and the URL
  // alphabet.
  for (const char* text : {"Zg", "Z===", "Zg==Zg==", "Zm-_"})
    EXPECT_FALSE(FromBase64(text)) << text;
  EXPECT_EQ(ToBase64Url(AsBytes("\xFB\xFF")), "-_8");
  EXPECT_EQ(FromBase64Url("-_8"), ToBytes("\xFB\xFF"));
}

}  // namespace
}  // namespace Velmora
