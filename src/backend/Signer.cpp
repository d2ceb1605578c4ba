/*
 * Issues signed tokens and reads them back with the same key. `Issue` and `Read` both sign the
 * encoded header and payload as they stand in the token, so neither has to rebuild the JSON byte
 * for byte. `Verify` is `Read` cut down to the subject.
 */
#include "backend/Signer.h"

#include "base/Crypto.h"
#include "base/Text.h"

namespace Velmora::Backend {
namespace {

constexpr int64_t SessionSeconds = 48 * 3600;
constexpr int64_t AppleSessionSeconds = 180 * 24 * 3600;
constexpr std::string_view Header = R"({"alg":"HS256","typ":"JWT"})";

}  // namespace

std::string Signer::Issue(EUse use, std::string_view subject, int64_t now, Json payload,
                          std::optional<int64_t> expires) const {
  const int64_t lifetime = use == EUse::Session ? SessionSeconds : AppleSessionSeconds;
  // `now` is in milliseconds and "exp" in seconds: a session issued at 1,700,000,000,500 expires
  // at 1,700,000,000 + 172,800 = 1,700,172,800.
  payload.Set("sub", subject).Set("use", use).Set("exp", expires.value_or(now / 1000 + lifetime));
  const std::string text =
      ToBase64Url(AsBytes(Header)) + "." + ToBase64Url(AsBytes(payload.Dump()));
  return text + "." + Signature(text);
}

std::optional<std::string> Signer::Verify(EUse use, std::string_view token, int64_t now) const {
  const Json payload = Read(use, token, now);
  if (!payload) return std::nullopt;
  return payload.GetText("sub");
}

Json Signer::Read(EUse use, std::string_view token, int64_t now) const {
  const std::vector<std::string> parts = Split(token, '.');
  if (parts.size() != 3) return {};
  const std::string expected = Signature(parts[0] + "." + parts[1]);
  if (!Crypto::SecureEquals(AsBytes(expected), AsBytes(parts[2]))) return {};

  const Json payload = Json::Parse(AsText(FromBase64Url(parts[1]).value_or(Bytes())));
  // Both uses are signed with one key, so only this comparison keeps them apart. A token still
  // passes during the very second that "exp" names.
  if (payload["use"] != Json(use) || payload.GetLong("exp") < now / 1000) return {};
  return payload;
}

std::string Signer::Signature(std::string_view text) const {
  return ToBase64Url(Crypto::HmacSha256(_key, AsBytes(text)));
}

}  // namespace Velmora::Backend
