// Signed tokens: a header, a JSON payload and an HMAC-SHA256 of both, joined by dots.
#pragma once

#include "base/Bytes.h"
#include "base/Json.h"

namespace Velmora::Backend {

/// The member of a session's payload that names the sign-in that it began with or goes on from: a
/// renewed token keeps it.
inline constexpr std::string_view SessionIdKey = "sid";
/// The member that names, by a digest, the device that the session's sign-in came from: a renewed
/// token keeps it too.
inline constexpr std::string_view DeviceKey = "dev";
/// The member that tells when the session's sign-in was, on the backend's clock: a renewed token
/// keeps it, and a session is renewed only so long after it.
inline constexpr std::string_view SignedInKey = "since";

class Signer {
 public:
  /// What a token is good for. One kind never passes as another.
  enum class EUse { Session, AppleSession };

  explicit Signer(Bytes key) : _key(std::move(key)) {}

  /// `payload` gains the subject, the use and the expiry: the use's lifetime from `now`, or
  /// `expires` (seconds of the clock) where given, so that a token issued in another's place serves
  /// no longer than the one it replaces.
  std::string Issue(EUse use, std::string_view subject, int64_t now, Json payload = Json::Object(),
                    std::optional<int64_t> expires = std::nullopt) const;
  /// The subject of a token that is genuine and has not expired.
  std::optional<std::string> Verify(EUse use, std::string_view token, int64_t now) const;
  /// The whole payload of such a token, or null.
  Json Read(EUse use, std::string_view token, int64_t now) const;

 private:
  std::string Signature(std::string_view text) const;

  Bytes _key;
};

}  // namespace Velmora::Backend
