/*
 * Turns request parameters into the JSON text of a body, or gathers them in a Batch under an
 * endpoint name and version.
 */
#include "game/server/RequestParam.h"

#include "game/server/ApiConfig.h"
#include "protocol/Endpoint.h"

namespace Lumaris {

std::string BuildRequestBody(const RequestParams& params) {
  Json body = Json::Object();
  for (const RequestParam& param : params) {
    // A required empty text still goes out as an empty value; a null never does.
    if (param.Data.IsNull() || (param.IsAdditional && param.Data == Json(""))) continue;
    body.Set(param.ParamName, param.Data);
  }
  return body.Dump();
}

Batch::Batch(EServerApi api)
    : Api(fmt::format("{}/v{}", ServerApiExtensions::GetName(api),
                      ApiConfig::Instance()->GetApiVersion(api))) {}

Batch& Batch::AddParams(const RequestParams& params) {
  // A repeated name throws midway, and the parameters before it stay in the batch.
  for (const RequestParam& param : params) AddData(param.ParamName, param.Data, param.IsAdditional);
  return *this;
}

Batch& Batch::AddData(const std::string& name, Json data, bool isAdditional) {
  // Unlike BuildRequestBody, this keeps a required null and an additional empty text.
  if (isAdditional && data.IsNull()) return *this;
  if (Data.Has(name)) throw std::invalid_argument("The batch already has " + name);
  Data.Set(name, std::move(data));
  return *this;
}

}  // namespace Lumaris
