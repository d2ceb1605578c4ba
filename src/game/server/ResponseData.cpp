/*
 * Reads one top-level key of a parsed answer; the two warnings only tell the causes apart, and the
 * lookup runs after either.
 */
#include "game/server/ResponseData.h"

#include "base/Log.h"

namespace Lumaris {

std::string ResponseData::GetResponseModelData(std::string_view key) const {
  if (!ResponseModels) {
    Log::Warning("ResponseModel is null. return empty string");
  } else if (!ResponseModels.Has(key)) {
    Log::Warning("ResponseModel doesn't have the key. return empty string");
  }
  return ResponseModels.GetString(key);
}

}  // namespace Lumaris
