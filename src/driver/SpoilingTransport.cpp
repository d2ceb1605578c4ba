/*
 * Send passes a request to the inner transport, loses its answer on the way back, or queues a
 * made-up answer that Poll delivers later. Spoil replaces the whole setting, but answers already
 * queued keep theirs.
 */
#include "driver/SpoilingTransport.h"

#include <utility>

#include "engine/Time.h"

namespace Lumaris {

void SpoilingTransport::Spoil(EFault fault, std::optional<int> count, int status,
                              std::string path) {
  _fault = fault;
  _left = count;
  _status = status;
  _path = std::move(path);
}

void SpoilingTransport::Send(HttpRequest request, Completion done) {
  const bool isSpared = _fault == EFault::None || (_left && (*_left <= 0 || request.IsProbe)) ||
                        (!_path.empty() && !request.Url.ends_with(_path));
  if (isSpared) return _inner->Send(std::move(request), std::move(done));
  // Spared requests have returned by now and use up nothing: with a count of 2, a probe still
  // leaves 2.
  if (_left) --*_left;

  if (_fault == EFault::Lost) {
    return _inner->Send(std::move(request), [done = std::move(done)](HttpResponse) {
      done(HttpResponse::Failure(HttpError::ReceiveFailed));
    });
  }
  Spoiled spoiled{Time::RealSinceStart(), HttpResponse::Answer(_status, ""), std::move(done)};
  if (_fault == EFault::Down) spoiled.response = HttpResponse::Failure(HttpError::UnresolvedHost);
  if (_fault == EFault::Stall) {
    spoiled.response = HttpResponse::Failure(HttpError::Timeout);
    spoiled.dueAt += request.TimeoutSeconds;
  }
  _spoiled.push_back(std::move(spoiled));
}

void SpoilingTransport::Poll() {
  _inner->Poll();
  // The list is taken out first, since a callback may send again and so add to `_spoiled` during
  // the loop.
  for (Spoiled& spoiled : std::exchange(_spoiled, {})) {
    // The clock stands still within a frame, so an answer queued in this frame waits for a later
    // one.
    if (Time::RealSinceStart() > spoiled.dueAt) {
      spoiled.done(std::move(spoiled.response));
    } else {
      _spoiled.push_back(std::move(spoiled));
    }
  }
}

}  // namespace Lumaris
