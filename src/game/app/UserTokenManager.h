// Reads each session token that arrives, and renews it before it expires.
#pragma once

#include <string>

#include "base/Bytes.h"
#include "base/Json.h"
#include "base/Text.h"
#include "engine/lifetime/Signal.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "protocol/ServerApi.h"

namespace Lumaris {

// TODO(#5): reporting a token that does not decode, the expiry watch and the renewal.
class UserTokenManager : public SceneSingleton<UserTokenManager> {
 public:
  /// Hears the payload of each new token, and the endpoint whose answer brought it.
  Signal<const Json&, EServerApi> OnTokenRefreshed;

  void UpdateToken(const std::string& token, EServerApi api) {
    const std::vector<std::string> parts = Split(token, '.');
    if (parts.size() != 3) return;
    const Json payload = Json::Parse(AsText(FromBase64Url(parts[1]).value_or(Bytes())));
    if (payload) OnTokenRefreshed.Emit(payload, api);
  }
};

}  // namespace Lumaris
