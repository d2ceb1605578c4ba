// Reads each access token that arrives, and renews it before it expires. Signatures are the
// server's business, and no part of a token is ever logged.
#pragma once

#include <functional>
#include <string>

#include "base/DateTime.h"
#include "base/Json.h"
#include "engine/lifetime/Signal.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "protocol/ServerApi.h"

namespace Lumaris {

class UserTokenManager : public SceneSingleton<UserTokenManager> {
 public:
  /// Minutes before its expiry from which a token is renewed.
  static constexpr int TokenRefreshTime = 10;

  /// Hears the payload of each new token, and the endpoint whose answer brought it.
  Signal<const Json&, EServerApi> OnTokenRefreshed;

  /// Starts the expiry watch.
  void Initialize() { WatchExpiry(); }
  void UpdateToken(const std::string& token, EServerApi api);
  /// The payload. Null, with an error, for a token that does not decode.
  static Json ParseTokenNode(std::string_view token);
  /// False while no expiry is known.
  bool HasTokenExpired() const;

  /// True when the server issued a new token. Otherwise the player is told that the app restarts.
  Task<bool> RefreshToken();
  Task<> RefreshToken(std::function<void(bool)> callback);
  /// Renews quietly, and then brings the match sheets up to the versions of the new token.
  Task<> RequestNewToken();

 private:
  Task<> WatchExpiry();
  bool IsRenewalDue() const;
  DateTime ExpiryInstant() const { return DateTime::FromUnixSeconds(_expireTime); }

  /// Unix seconds; 0 when unknown. 64 bits, so that expiries past 2038 still read right.
  int64_t _expireTime = 0;
};

}  // namespace Lumaris
