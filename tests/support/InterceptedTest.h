// The whole game on its embedded backend, with a say in any answer and a record of each request.
#pragma once

#include <functional>
#include <map>

#include "main/EmbeddedHttpTransport.h"
#include "protocol/Endpoint.h"
#include "support/FakeHttp.h"
#include "support/HomeTest.h"

namespace Lumaris {

/// How a request fails: after the backend's work with `status` and no body, or with an answer cut
/// short on both tries (status 0); or refused with a code of the server's, or with `status` before
/// it reached the backend, both of which leave everything as it was.
struct RequestFailure {
  const char* what;
  int status;
  bool isRefused = false;
  bool isUnsent = false;

  /// Whether the backend carried the request out.
  constexpr bool IsCarriedOut() const { return !isRefused && !isUnsent; }
};

inline constexpr RequestFailure EveryRequestFailure[] = {{"500", 500},
                                                         {"504", 504},
                                                         {"unreadable", 0},
                                                         {"refused", 400, true},
                                                         {"unsent", 500, false, true}};

class InterceptedTest : public HomeTest {
 protected:
  /// Takes effect until the next `Open`.
  void Intercept() {
    _http = &Testing::FakeHttp::Install();
    _http->Answer = [this](const HttpRequest& request) { return AnswerTo(request); };
  }

  void LaunchIntercepted(bool isKnownPlayer = true) {
    Open();
    if (isKnownPlayer) Enrol();
    Intercept();
    client->Launch();
  }

  /// The next requests for `path` get these answers in place of the backend's.
  void Script(const std::string& path, std::vector<HttpResponse> answers) {
    _scripts[path] = std::move(answers);
  }

  static HttpResponse Ok(std::string body) { return HttpResponse::Answer(200, std::move(body)); }

  HttpResponse Refused(const Backend::Refusal& refusal = Backend::Refusals::BadInput) {
    const Backend::Answer answer = client->EmbeddedServer().Refuse(refusal);
    return HttpResponse::Answer(answer.Status, answer.Body);
  }

  /// The bodies sent to `path` so far.
  std::vector<Json> Sent(std::string_view path) const {
    std::vector<Json> bodies;
    for (const HttpRequest& request : _http->Requests) {
      if (PathOf(request) == path) bodies.push_back(Json::Parse(request.Body));
    }
    return bodies;
  }

  /// The backend's answers for `path` pass through `edit` first, until the next `Open`.
  void Rewrite(const std::string& path, std::function<Json(Json)> edit) {
    _rewrites[path] = std::move(edit);
  }

  /// The next `count` requests for `path` are carried out by the backend, but the game hears a
  /// time-out in place of the answer, as when the link breaks or the server stalls after its work.
  void LoseAnswers(const std::string& path, int count = 1) { _lost[path] += count; }

  /// The next `count` requests for `path` are carried out by the backend, but the game is given an
  /// answer cut short, which no one can read.
  void GarbleAnswers(const std::string& path, int count = 1) { _garbled[path] += count; }

  /// The next `count` requests for `path` are carried out by the backend, but the game is given
  /// `status` with no body, as from a front that failed after the backend's work.
  void FailAnswers(const std::string& path, int status, int count = 1) {
    _failed[path] = {status, count};
  }

  /// The request key that a request was sent with, or empty.
  static std::string KeyOf(const HttpRequest& request) {
    for (const auto& [name, value] : request.Headers) {
      if (name == RequestKeyHeader) return value;
    }
    return "";
  }

  /// The keys of the requests sent to `path` so far.
  std::vector<std::string> SentKeys(std::string_view path) const {
    std::vector<std::string> keys;
    for (const HttpRequest& request : _http->Requests) {
      if (PathOf(request) == path) keys.push_back(KeyOf(request));
    }
    return keys;
  }

  using Failure = RequestFailure;

  /// The next request for `path` fails so.
  void Fail(const std::string& path, const Failure& failure) {
    if (failure.isRefused) {
      Script(path, {Refused()});
    } else if (failure.isUnsent) {
      Script(path, {HttpResponse::Answer(failure.status, "")});
    } else if (failure.status == 0) {
      GarbleAnswers(path, 2);
    } else {
      FailAnswers(path, failure.status);
    }
  }

  void SetDelay(double seconds) { _http->DelaySeconds = seconds; }

  void DismissAlert() { Do("until PopupAlert\nwait 0.5\ntap PopupAlert/btnOk\nwait 0.5"); }

  void AwaitRestart() {
    if (!RunUntil([] { return GameProbe::Status() == "Boot"; }, 5)) {
      throw std::runtime_error("The app did not restart");
    }
  }

 private:
  static std::string PathOf(const HttpRequest& request) {
    return request.Url.substr(EmbeddedHttpTransport::Origin.size());
  }

  HttpResponse AnswerTo(const HttpRequest& request) {
    std::vector<HttpResponse>& script = _scripts[PathOf(request)];
    if (!script.empty()) {
      const HttpResponse next = script.front();
      script.erase(script.begin());
      return next;
    }
    const Backend::Answer answer =
        client->EmbeddedServer().Handle(request.Method == EHttpMethod::Get ? "GET" : "POST",
                                        PathOf(request), request.Body, {}, KeyOf(request));
    if (int& lost = _lost[PathOf(request)]; lost > 0) {
      --lost;
      return HttpResponse::Failure(HttpError::Timeout);
    }
    if (auto& [status, count] = _failed[PathOf(request)]; count > 0) {
      --count;
      return HttpResponse::Answer(status, "");
    }
    if (int& garbled = _garbled[PathOf(request)]; garbled > 0) {
      --garbled;
      return Ok(answer.Body.substr(0, answer.Body.size() / 2));
    }
    const auto rewrite = _rewrites.find(PathOf(request));
    if (rewrite == _rewrites.end() || answer.Status != 200) {
      return HttpResponse::Answer(answer.Status, answer.Body);
    }
    return HttpResponse::Answer(answer.Status, rewrite->second(Json::Parse(answer.Body)).Dump());
  }

  Testing::FakeHttp* _http = nullptr;
  std::map<std::string, std::function<Json(Json)>> _rewrites;
  std::map<std::string, std::vector<HttpResponse>> _scripts;
  std::map<std::string, int> _lost;
  std::map<std::string, int> _garbled;
  std::map<std::string, std::pair<int, int>> _failed;
};

}  // namespace Lumaris
