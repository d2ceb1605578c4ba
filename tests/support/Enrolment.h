// A returning player for a game that starts as its own process: the account is made on a running
// backend before the game first starts, with a nickname and every tutorial behind it, so that the
// game goes from the terms straight to a home screen on which every button is free.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/Files.h"
#include "base/Json.h"
#include "game/Namespace.h"
#include "game/framework/util/CommonUtil.h"

namespace Lumaris {

/// Gives the profile in `profile` a device of its own and that device's guest an account on the
/// backend at `url`, named `nickname`.
inline void EnrolReturningPlayer(const std::filesystem::path& profile, const std::string& url,
                                 const std::string& nickname) {
  // Any fixed identifier will do, as long as each player has their own.
  const std::string device = CommonUtil::StringToGuid(nickname + "-device");
  std::filesystem::create_directories(profile);
  if (Files::Write(profile / "device-id", device, Files::EAccess::OwnerOnly)) {
    throw std::runtime_error("Cannot write the device of " + nickname);
  }

  httplib::Client backend(url);
  const auto post = [&backend](const std::string& path, const Json& body) {
    const httplib::Result answer = backend.Post(path, body.Dump(), "application/json");
    if (!answer || answer->status >= 400) {
      throw std::runtime_error(path + " was refused: " + (answer ? answer->body : "no answer"));
    }
    return Json::Parse(answer->body);
  };
  const Json login =
      post("/user/init/v2", Json::Object({{"platform_name", "guest"},
                                          {"platform_id", CommonUtil::StringToGuid(device)},
                                          {"os", "a"},
                                          {"device_id", "test"},
                                          {"game_version", "1.0.0"}}));
  const std::string token = login["user_init"].GetText("token");
  post("/account/profile/nickname/update",
       Json::Object({{"token", token}, {"nickname", nickname}}));
  const Json tutorial = Json::Object({{"level", 3}, {"events", "201,202"}});
  post("/kv/put", Json::Object({{"token", token},
                                {"payload", Json::Object({{"tutorial", tutorial}}).Dump()}}));
}

}  // namespace Lumaris
