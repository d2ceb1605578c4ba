// The outcome of one request to the game server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Json.h"
#include "game/Namespace.h"
#include "protocol/ServerApi.h"

namespace Lumaris {

struct ResponseData {
  bool Success = false;
  /// 200 on success; else the HTTP status (0 without a response) or a local EServerResponseCode.
  int64_t ResponseCode = 0;
  /// The server's error code (see EServerErrorCode), or a local EServerResponseCode.
  int ErrorCode = 0;
  std::string Message;
  /// The root of the response body, or null.
  Json ResponseModels;
  /// The caller's cancellation id if its wait was cancelled, else 0.
  int CtsId = 0;

  /// The text of one top-level key. Warns and gives an empty text when there is none.
  std::string GetResponseModelData(std::string_view key) const;
};

using ResponseCallback = std::function<void(const ResponseData&)>;

}  // namespace Lumaris
