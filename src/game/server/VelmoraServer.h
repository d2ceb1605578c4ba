// One method for each endpoint of protocol/ServerApi.h. It takes one argument for each request
// key, in the table's order, and the types are checked when the call is compiled:
//
//   ResponseData response = co_await server->TowerBlocksLevelup(token, blockId);  // [, ctsId]
//   std::optional<Batch> batch = server->KvGet(callback, token, path, isBatch);
//   RequestParams params = server->GetKvGetParams(token, path);
//
// An id list is a std::vector<int64_t> and an event list a ServerEventList. The answer has been
// routed into ServerModel by the time the caller resumes.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "base/WireValue.h"
#include "engine/tasks/Task.h"
#include "game/server/RequestParam.h"
#include "game/server/ResponseData.h"
#include "protocol/Endpoint.h"

namespace Lumaris {

/// One server check: its id, then its values.
using ServerEventList = WireList;

/// A value for a request key of one kind, converted to what goes on the wire.
template <EKeyKind Kind>
struct KeyValue;

template <>
struct KeyValue<EKeyKind::Text> {
  /// Leaves the key out.
  KeyValue(std::nullopt_t) {}
  KeyValue(const char* text) : Data(text) {}
  KeyValue(const std::string& text) : Data(text) {}
  KeyValue(std::string_view text) : Data(std::string(text)) {}
  Json Data;
};

template <>
struct KeyValue<EKeyKind::Integer> {
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>
  KeyValue(T number) : Data(static_cast<int64_t>(number)) {}
  Json Data;
};

template <>
struct KeyValue<EKeyKind::Flag> {
  KeyValue(std::same_as<bool> auto flag) : Data(flag) {}
  Json Data;
};

template <>
struct KeyValue<EKeyKind::IdList> {
  KeyValue(const std::vector<int64_t>& ids);
  Json Data;
};

template <>
struct KeyValue<EKeyKind::EventList> {
  KeyValue(const ServerEventList& events);
  Json Data;
};

/// Which key each argument of an endpoint's methods fills: all of them, in order.
template <EServerApi Api>
struct ArgumentOrder {
  using Keys = std::make_index_sequence<EndpointTable::Find(Api)->Keys().size()>;
};

/// The two logins take no `device_id`, and the older one takes `os` before `platform_token`.
template <>
struct ArgumentOrder<EServerApi::UserInit> {
  using Keys = std::index_sequence<0, 1, 3, 2, 5, 6>;
};

template <>
struct ArgumentOrder<EServerApi::UserInitV2> {
  using Keys = std::index_sequence<0, 1, 2, 4, 5, 6, 7, 8, 9>;
};

class VelmoraServer {
  template <EServerApi Api, typename Keys = ArgumentOrder<Api>::Keys>
  struct Forms;
  /// Makes a method's body wait for its arguments, by when `Forms` is defined.
  template <EServerApi Api, typename...>
  static constexpr EServerApi Deferred = Api;

 public:
  std::string DeviceId;

#define VELMORA_ENDPOINT_METHODS(id, name, ...)                                                   \
  template <typename... Args>                                                                     \
  auto name(Args&&... args) const {                                                               \
    return Forms<Deferred<EServerApi::name, Args...>>{*this}.Call(std::forward<Args>(args)...);   \
  }                                                                                               \
  template <typename... Args>                                                                     \
  RequestParams Get##name##Params(Args&&... args) const {                                         \
    return Forms<Deferred<EServerApi::name, Args...>>{*this}.Params(std::forward<Args>(args)...); \
  }
  VELMORA_ENDPOINTS(VELMORA_ENDPOINT_METHODS)
#undef VELMORA_ENDPOINT_METHODS

  /// A request that the game makes of itself in the background, again and again while it waits for
  /// something (`Get<Name>Params` builds it): its failure is its caller's alone, and the player is
  /// shown no alert for it over whatever screen is up.
  static Task<ResponseData> AskQuietly(EServerApi api, RequestParams params);
  /// The last of the player's requests to `api` that went unanswered, asked once more, quietly,
  /// under its key (`ServerRequester::AskAgainQuietly`): only once the account shows that it was
  /// carried out, as a backend that did not carry it out does so now.
  static Task<ResponseData> AskAgainQuietly(EServerApi api);
  /// After a failed ask for what a countdown's end brings, told to the player as any: asks again
  /// quietly every `AskAgainSeconds` until the server answers, with `params` built afresh for
  /// each, as the session may be renewed meanwhile. Given up, a screen would go on showing what
  /// the server no longer holds, under a count gone blank, for the rest of the run.
  static Task<> AskAgainUntilAnswered(EServerApi api, std::function<RequestParams()> params);
  static constexpr double AskAgainSeconds = 60;

 protected:
  ~VelmoraServer() = default;
  /// Starts the request pipeline with an empty queue and reads the device's identifier.
  void Initialize();

 private:
  using Arguments = std::vector<std::pair<size_t, Json>>;

  RequestParams BuildParams(EServerApi api, Arguments arguments) const;
  static Task<ResponseData> Send(EServerApi api, RequestParams params, int ctsId);
  static std::optional<Batch> SendOrGather(EServerApi api, const RequestParams& params,
                                           ResponseCallback callback, bool isBatch);
};

template <EServerApi Api, size_t... Keys>
struct VelmoraServer::Forms<Api, std::index_sequence<Keys...>> {
  template <size_t Key>
  using Value = KeyValue<EndpointTable::Find(Api)->Keys()[Key].Kind>;

  RequestParams Params(const Value<Keys>&... values) const {
    return Facade.BuildParams(Api, {{Keys, values.Data}...});
  }

  Task<ResponseData> Call(const Value<Keys>&... values, int ctsId = -1) const {
    return Send(Api, Params(values...), ctsId);
  }

  std::optional<Batch> Call(ResponseCallback callback, const Value<Keys>&... values,
                            bool isBatch) const {
    return SendOrGather(Api, Params(values...), std::move(callback), isBatch);
  }

  const VelmoraServer& Facade;
};

}  // namespace Lumaris
