/*
 * Turns typed endpoint calls into request parameters and hands them to the ServerRequester. The
 * method templates in the header pair each argument with its place in the endpoint's key table,
 * BuildParams lays those values over the table's defaults, and the result is sent, sent quietly or
 * gathered into a batch. DeviceId is the only state held here, so Initialize has to run before the
 * first request is built.
 */
#include "game/server/VelmoraServer.h"

#include "engine/tasks/Wait.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/server/ServerRequester.h"
#include "platform/device/Device.h"

namespace Lumaris {

// The list becomes a JSON array here, so BuildParams can treat the value like that of a single
// key.
KeyValue<EKeyKind::IdList>::KeyValue(const std::vector<int64_t>& ids)
    : Data(ExtensionMethod::ToJsonArray(ids)) {}

KeyValue<EKeyKind::EventList>::KeyValue(const ServerEventList& events)
    : Data(ExtensionMethod::ToJsonArray(events)) {}

void VelmoraServer::Initialize() {
  if (const auto requester = ServerRequester::Instance()) requester->Initialize();
  DeviceId = Device::UniqueIdentifier();
}

// Makes one parameter for each key of the endpoint, in table order, then overwrites by position.
// The number in each argument is a table index, not the argument's place in the call: for UserInit
// the third argument lands in params[3], the fourth in params[2], and params[4] keeps what the
// loop gave it.
RequestParams VelmoraServer::BuildParams(EServerApi api, Arguments arguments) const {
  using enum RequestParam::ObjectType;
  RequestParams params;
  for (const RequestKey& key : EndpointTable::Find(api)->Keys()) {
    const bool isList = key.Kind == EKeyKind::IdList || key.Kind == EKeyKind::EventList;
    params.push_back({std::string(key.Name), key.Name == "device_id" ? Json(DeviceId) : Json(),
                      isList ? Array : Normal, key.IsOptional});
  }
  for (auto& [key, value] : arguments) params[key].Data = std::move(value);
  return params;
}

Task<ResponseData> VelmoraServer::Send(EServerApi api, RequestParams params, int ctsId) {
  const Ref<ServerRequester> requester = ServerRequester::Instance();
  // There is none once the app has quit.
  return requester ? requester->RequestAsync(api, std::move(params), ctsId) : Task<ResponseData>();
}

Task<ResponseData> VelmoraServer::AskQuietly(EServerApi api, RequestParams params) {
  const Ref<ServerRequester> requester = ServerRequester::Instance();
  return requester ? requester->RequestAsync(api, std::move(params), -1, true)
                   : Task<ResponseData>();
}

Task<ResponseData> VelmoraServer::AskAgainQuietly(EServerApi api) {
  const Ref<ServerRequester> requester = ServerRequester::Instance();
  return requester ? requester->AskAgainQuietly(api) : Task<ResponseData>();
}

// The wait comes first because the caller has just had a failure. Only an answer with Success set
// ends the loop.
Task<> VelmoraServer::AskAgainUntilAnswered(EServerApi api, std::function<RequestParams()> params) {
  do {
    co_await WaitSeconds(AskAgainSeconds);
  } while (!(co_await AskQuietly(api, params())).Success);
}

// With isBatch nothing is sent and the callback is not used: the caller gets a Batch holding this
// one request. Otherwise the request goes out at once and the result is empty.
std::optional<Batch> VelmoraServer::SendOrGather(EServerApi api, const RequestParams& params,
                                                 ResponseCallback callback, bool isBatch) {
  if (isBatch) return Batch(api).AddParams(params);
  ServerRequester::Instance()->Request(std::move(callback), api, params);
  return std::nullopt;
}

}  // namespace Lumaris
