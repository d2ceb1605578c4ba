// Acts on the game server's refusals of room operations, which arrive as error texts.
#pragma once

#include <string>
#include <string_view>

#include "game/Namespace.h"
#include "protocol/RoomHookResult.h"

namespace Lumaris {

class RelayErrorProcessor : public RoomHookResult {
 public:
  /// The join was refused, so the match must not start.
  bool JoinError = false;
  /// The last result code seen.
  int ErrorCode = 0;

  void OnError(std::string_view errorInfo);
  /// The N of ResultCode='N', or -1.
  static int GetErrorCode(std::string_view errorInfo);
  void Clear() { JoinError = false; }
};

}  // namespace Lumaris
