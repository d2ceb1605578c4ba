// Stands in front of the real HTTP transport and makes requests fail on purpose.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Namespace.h"
#include "platform/http/HttpTransport.h"

namespace Lumaris {

class SpoilingTransport final : public HttpTransport {
 public:
  /// `Lost`: the request reaches the server, whose answer is lost on the way back.
  enum class EFault { None, Down, Stall, Status, Lost };

  explicit SpoilingTransport(std::unique_ptr<HttpTransport> inner) : _inner(std::move(inner)) {}

  /// Spoils the next `count` requests, or all of them without a count; with a `path`, only those
  /// to that path. A counted fault spares the connectivity probe.
  void Spoil(EFault fault, std::optional<int> count = {}, int status = 0, std::string path = {});

  void Send(HttpRequest request, Completion done) override;
  void Poll() override;
  bool IsBusy() const override { return _inner->IsBusy(); }

 private:
  struct Spoiled {
    double dueAt;
    HttpResponse response;
    Completion done;
  };

  std::unique_ptr<HttpTransport> _inner;
  std::vector<Spoiled> _spoiled;
  EFault _fault = EFault::None;
  std::optional<int> _left;
  int _status = 0;
  std::string _path;
};

}  // namespace Lumaris
