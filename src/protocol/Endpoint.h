// The endpoint table as data: each endpoint's name, path and request keys.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "protocol/ServerApi.h"

namespace Velmora {

/// The header that names one request across its retries: a server that carried the request out
/// already answers a retry as it did then, since a lost answer must not charge or pay twice.
inline constexpr std::string_view RequestKeyHeader = "Idempotency-Key";
/// How long after it was carried out a request's answer is kept to be told again, also to the
/// same account under a session that it signed in to since: a client asks again past that only
/// knowing that the request may be carried out twice.
inline constexpr int64_t RequestAnswerKeptMs = 48 * 3600'000;

enum class EKeyKind {
  Text,
  Integer,
  Flag,
  /// An array of 64-bit ids, each as a decimal string.
  IdList,
  /// An array of one server check: its id, then numbers and texts.
  EventList,
};

struct RequestKey {
  std::string_view Name;
  EKeyKind Kind = EKeyKind::Text;
  /// Left out of the body when it is an empty text.
  bool IsOptional = false;
};

class Endpoint {
 public:
  constexpr Endpoint(EServerApi api, std::string_view name, std::string_view path,
                     std::initializer_list<RequestKey> keys)
      : Api(api), Name(name), Path(path), _keyCount(keys.size()) {
    std::copy(keys.begin(), keys.end(), _keys.begin());
  }

  constexpr std::span<const RequestKey> Keys() const { return {_keys.data(), _keyCount}; }
  constexpr bool IsDevelopment() const { return Path.starts_with("/test/"); }

  EServerApi Api;
  std::string_view Name;
  std::string_view Path;

 private:
  std::array<RequestKey, 10> _keys;
  size_t _keyCount;
};

namespace EndpointTable {

inline constexpr bool Optional = true;

struct KeyMaker {
  EKeyKind Kind;
  constexpr RequestKey operator()(std::string_view name, bool isOptional = false) const {
    return {name, Kind, isOptional};
  }
};
inline constexpr KeyMaker Text{EKeyKind::Text};
inline constexpr KeyMaker Integer{EKeyKind::Integer};
inline constexpr KeyMaker Flag{EKeyKind::Flag};
inline constexpr KeyMaker IdList{EKeyKind::IdList};
inline constexpr KeyMaker EventList{EKeyKind::EventList};
inline constexpr RequestKey Token = Text("token");

inline constexpr Endpoint All[] = {
#define VELMORA_ENDPOINT_ROW(id, name, path, ...) {EServerApi::name, #name, path, {__VA_ARGS__}},
    VELMORA_ENDPOINTS(VELMORA_ENDPOINT_ROW)
#undef VELMORA_ENDPOINT_ROW
};

/// Null for a value that is no endpoint.
constexpr const Endpoint* Find(EServerApi api) {
  for (const Endpoint& endpoint : All) {
    if (endpoint.Api == api) return &endpoint;
  }
  return nullptr;
}

constexpr const Endpoint* FindByPath(std::string_view path) {
  for (const Endpoint& endpoint : All) {
    if (endpoint.Path == path) return &endpoint;
  }
  return nullptr;
}

}  // namespace EndpointTable

namespace ServerApiExtensions {

/// The path that follows the base address; empty for a value that is no endpoint.
constexpr std::string_view GetUrl(EServerApi api) {
  const Endpoint* endpoint = EndpointTable::Find(api);
  return endpoint ? endpoint->Path : "";
}

constexpr std::string_view GetName(EServerApi api) {
  const Endpoint* endpoint = EndpointTable::Find(api);
  return endpoint ? endpoint->Name : "NotDefined";
}

constexpr EServerApiType GetApiType(EServerApi api) {
  return EndpointTable::Find(api) ? EServerApiType::Post : EServerApiType::NotDefined;
}

}  // namespace ServerApiExtensions
}  // namespace Velmora
