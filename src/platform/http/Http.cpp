/*
 * Turns the transport's callback into a task that a caller can await, and tells whether a text is
 * an IP address.
 */
#include "platform/http/Http.h"

#include <arpa/inet.h>

#include "engine/tasks/Wait.h"
#include "platform/Platform.h"

namespace Velmora::Http {

Task<HttpResponse> Send(HttpRequest request) {
  auto* transport = Platform::Find<HttpTransport>();
  if (!transport) {
    // The failure comes a frame later, much as a real answer comes from a later `Poll`.
    co_await NextFrame();
    co_return HttpResponse::Failure(HttpError::CannotConnect);
  }
  Task<HttpResponse> answer;
  {
    // The transport holds the only copy, so the wait stops if the transport goes.
    const Completion<HttpResponse> completion;
    answer = completion.GetTask();
    transport->Send(std::move(request),
                    [completion](HttpResponse response) { completion.Set(std::move(response)); });
  }
  co_return co_await answer;
}

Task<HttpResponse> Get(std::string url) { return Send({.Url = std::move(url)}); }

bool IsIpAddress(const std::string& text) {
  if (text.find('\0') != std::string::npos) return false;
  in6_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1 ||
         inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

}  // namespace Velmora::Http
