/*
 * Builds the two kinds of response: an answer with its status, and a failure whose status stays 0,
 * by which `IsNetworkError` knows it.
 */
#include "platform/http/HttpTransport.h"

#include <map>

namespace Velmora {
namespace {

std::string StatusLine(int status) {
  static const std::map<int, const char*> Reasons = {
      {400, " Bad Request"}, {401, " Unauthorized"},        {403, " Forbidden"},
      {404, " Not Found"},   {429, " Too Many Requests"},   {500, " Internal Server Error"},
      {502, " Bad Gateway"}, {503, " Service Unavailable"}, {504, " Gateway Timeout"},
  };
  const auto reason = Reasons.find(status);
  // A status without an entry gets no reason: 418 gives "HTTP/1.1 418".
  return "HTTP/1.1 " + std::to_string(status) + (reason == Reasons.end() ? "" : reason->second);
}

}  // namespace

HttpResponse HttpResponse::Answer(int status, std::string body) {
  HttpResponse response{.Status = status, .Body = std::move(body)};
  // Below 400 `Error` stays empty, for redirects too.
  if (response.IsHttpError()) response.Error = StatusLine(status);
  return response;
}

HttpResponse HttpResponse::Failure(std::string error) { return {.Error = std::move(error)}; }

}  // namespace Velmora
