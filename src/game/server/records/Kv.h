// The client's copy of the server's per-user key-value entries. It only ever grows.
#pragma once

#include "game/server/records/Record.h"

namespace Lumaris::Models {

class Kv final : public IServerModel {
 public:
  Json KvNode = Json::Object();

  /// Newer values win, and objects are merged key by key.
  void ParseData(const Json& data, EServerApi api = EServerApi::NotDefined) override;
};

}  // namespace Lumaris::Models
