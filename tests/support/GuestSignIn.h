// The body of a guest's sign-in, as a client of the shipped game sends it.
#pragma once

#include <string_view>

#include "base/Json.h"

namespace Velmora::Testing {

inline Json GuestSignIn(std::string_view platformId) {
  return Json::Object({{"platform_name", "guest"},
                       {"platform_id", platformId},
                       {"os", "a"},
                       {"device_id", "device"},
                       {"game_version", "1.0.0"}});
}

}  // namespace Velmora::Testing
