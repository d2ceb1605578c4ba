/*
 * Sorts requests by address. Those for the embedded origin wait in a queue until `Poll` runs on a
 * later frame; the rest go to a network transport that is made when first needed.
 */
#include "main/EmbeddedHttpTransport.h"

#include "backend/GameServer.h"
#include "engine/Time.h"
#include "platform/http/CurlTransport.h"
#include "protocol/Endpoint.h"

namespace Velmora {

void EmbeddedHttpTransport::Send(HttpRequest request, Completion done) {
  if (request.Url.starts_with(std::string(Origin) + "/")) {
    _pending.push_back({std::move(request), std::move(done), Time::Frame()});
    return;
  }
  if (!_network) _network = MakeCurlTransport();
  _network->Send(std::move(request), std::move(done));
}

void EmbeddedHttpTransport::Poll() {
  if (_network) _network->Poll();
  // Requests are queued in frame order, so checking the front is enough. One sent on frame 10 is
  // answered on frame 11 at the earliest.
  while (!_pending.empty() && _pending.front().frame < Time::Frame()) {
    // Leaves the queue before its callback runs, since that callback may call `Send` and change
    // the vector.
    const Pending next = std::move(_pending.front());
    _pending.erase(_pending.begin());
    const HttpRequest& request = next.request;
    std::string_view key;
    for (const auto& [name, value] : request.Headers) {
      if (name == RequestKeyHeader) key = value;
    }
    Backend::Answer answer =
        _server().Handle(request.Method == EHttpMethod::Get ? "GET" : "POST",
                         request.Url.substr(Origin.size()), request.Body, {}, key);
    next.done(HttpResponse::Answer(answer.Status, std::move(answer.Body)));
  }
}

}  // namespace Velmora
