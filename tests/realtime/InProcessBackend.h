// The backend's real handlers called in the test's own process, as its HTTP front would call them.
#pragma once

#include "backend/GameServer.h"
#include "base/Json.h"

namespace Velmora::Testing {

inline Json PostTo(Backend::GameServer& server, std::string_view path, const Json& body) {
  return Json::Parse(server.Handle("POST", path, body.Dump()).Body);
}

/// A new guest's user id and session token.
inline std::pair<std::string, std::string> SignInAsGuest(Backend::GameServer& server,
                                                         const std::string& name) {
  const Json snapshot = PostTo(server, "/user/init/v2",
                               Json::Object({{"platform_name", "guest"},
                                             {"platform_id", name},
                                             {"os", "a"},
                                             {"device_id", name},
                                             {"game_version", "1.0.0"}}))["user_init"];
  return {snapshot.GetText("user_id"), snapshot.GetText("token")};
}

}  // namespace Velmora::Testing
