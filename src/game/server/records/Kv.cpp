#include "game/server/records/Kv.h"

namespace Lumaris::Models {
namespace {

void UpdateNode(Json target, const Json& incoming) {
  for (const auto& [key, value] : incoming.Members()) {
    if (target[key].IsObject() && value.IsObject()) {
      UpdateNode(target[key], value);
    } else {
      // A newer entry that is no object replaces the stored one too, or it would stay stale.
      // Callers edit the answer that they got.
      target.Set(key, value.Clone());
    }
  }
}

}  // namespace

void Kv::ParseData(const Json& data, EServerApi api) { UpdateNode(KvNode, data); }

}  // namespace Lumaris::Models
