// The keys of one request, and the description of a request that is gathered instead of sent.
#pragma once

#include <string>
#include <vector>

#include "base/Json.h"
#include "game/Namespace.h"
#include "protocol/ServerApi.h"

namespace Lumaris {

struct RequestParam {
  enum class ObjectType { Normal, Array };

  std::string ParamName;
  /// A null is left out of the body.
  Json Data;
  ObjectType Type = ObjectType::Normal;
  /// Whether an empty text is left out too.
  bool IsAdditional = false;
};

using RequestParams = std::vector<RequestParam>;

/// The compact JSON body, with the keys in the order of the list.
std::string BuildRequestBody(const RequestParams& params);

class Batch {
 public:
  explicit Batch(EServerApi api);

  Batch& AddParams(const RequestParams& params);
  /// Throws std::invalid_argument for a name that is there already.
  Batch& AddData(const std::string& name, Json data, bool isAdditional);

  /// As in "KvGet/v1".
  std::string Api;
  Json Data = Json::Object();
};

}  // namespace Lumaris
