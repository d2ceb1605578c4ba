// An HTTP transport that answers from a function, after a delay on the engine's clock.
#pragma once

#include <list>

#include "engine/Time.h"
#include "platform/Platform.h"
#include "platform/http/HttpTransport.h"

namespace Velmora::Testing {

class FakeHttp : public HttpTransport {
 public:
  static FakeHttp& Install() {
    const auto http = std::make_shared<FakeHttp>();
    Platform::Install<HttpTransport>(http);
    return *http;
  }

  void Send(HttpRequest request, Completion done) override {
    _pending.push_back({Time::RealSinceStart() + DelaySeconds, Answer(request), std::move(done)});
    Requests.push_back(std::move(request));
  }

  void Poll() override {
    while (!_pending.empty() && _pending.front().due <= Time::RealSinceStart()) {
      _pending.front().done(_pending.front().response);
      _pending.pop_front();
    }
  }

  std::function<HttpResponse(const HttpRequest&)> Answer = [](const HttpRequest&) {
    return HttpResponse::Answer(200, "");
  };
  double DelaySeconds = 0;
  std::vector<HttpRequest> Requests;

 private:
  struct Pending {
    double due;
    HttpResponse response;
    Completion done;
  };

  std::list<Pending> _pending;
};

}  // namespace Velmora::Testing
