// What the benchmarks that speak HTTP over real sockets read of an answer.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <string>

namespace Lumaris {

/// What comes on `socket` until it is closed, `isDone` holds of it, or `end` passes.
template <typename Done>
std::string HearUntil(int socket, std::chrono::steady_clock::time_point end, Done isDone) {
  std::string heard;
  pollfd polled{socket, POLLIN, 0};
  while (!isDone(heard) && std::chrono::steady_clock::now() < end) {
    if (poll(&polled, 1, 10) <= 0) continue;
    char buffer[4096];
    const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    heard.append(buffer, static_cast<size_t>(count));
  }
  return heard;
}

}  // namespace Lumaris
