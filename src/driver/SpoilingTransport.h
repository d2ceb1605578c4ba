// Stands in front of the real HTTP transport and makes requests fail on purpose.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/Namespace.h"
#include "platform/http/HttpTransport.h"

namespace Lumaris {

class SpoilingTransport final : public HttpTransport {
 public:
  enum class EFault { None, Down, Stall, Status };

  explicit SpoilingTransport(std::unique_ptr<HttpTransport> inner) : _inner(std::move(inner)) {}

  /// Spoils the next `count` requests, or all of them without a count. A counted fault spares
  /// the connectivity probe.
  void Spoil(EFault fault, std::optional<int> count = {}, int status = 0);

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
};

}  // namespace Lumaris
