#include "backend/HttpFront.h"

#include <fmt/core.h>
#include <httplib.h>

namespace Velmora::Backend {
namespace {

/// A connection holds its thread for as long as it is kept alive.
constexpr int ThreadCount = 32;
constexpr int KeepAliveSeconds = 1;

void Reply(httplib::Response& response, const Answer& answer) {
  response.status = answer.Status;
  response.set_content(answer.Body, "application/json");
}

/// Unlike the library's default, this does not let a second backend share the port.
void SetSocketOptions(socket_t socket) {
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void AnswerPost(GameServer& server, const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& read) {
  if (request.is_multipart_form_data()) return Reply(response, server.Refuse(Refusals::BadInput));
  std::string body;
  if (request.has_header("Content-Length") || request.has_header("Transfer-Encoding")) {
    // The rest of an oversized body is read and dropped, so that its sender gets the refusal.
    read([&](const char* data, size_t size) {
      if (body.size() <= GameServer::MaxBodyBytes) body.append(data, size);
      return true;
    });
  }
  Reply(response, server.Handle(request.method, request.path, body));
}

}  // namespace

HttpFront::HttpFront(GameServer& server, const std::string& host, uint16_t port)
    : _http(std::make_unique<httplib::Server>()) {
  _http->new_task_queue = [] { return new httplib::ThreadPool(ThreadCount); };
  _http->set_socket_options(SetSocketOptions);
  _http->set_tcp_nodelay(true);
  _http->set_keep_alive_timeout(KeepAliveSeconds);
  _http->set_pre_routing_handler([&server](const auto& request, auto& response) {
    using enum httplib::Server::HandlerResponse;
    if (request.method == "POST") return Unhandled;
    Reply(response, server.Handle(request.method, request.path, ""));
    return Handled;
  });
  _http->Post(".*", [&server](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& read) {
    AnswerPost(server, request, response, read);
  });

  const int bound =
      port == 0 ? _http->bind_to_any_port(host) : (_http->bind_to_port(host, port) ? port : -1);
  if (bound < 0) throw std::runtime_error(fmt::format("cannot listen on {}:{}", host, port));
  _port = static_cast<uint16_t>(bound);
  _listener = std::thread([this] { _http->listen_after_bind(); });
  // A server that is not running yet would miss being stopped.
  while (!_http->is_running()) std::this_thread::yield();
}

HttpFront::~HttpFront() {
  _http->stop();
  _listener.join();
}

}  // namespace Velmora::Backend
