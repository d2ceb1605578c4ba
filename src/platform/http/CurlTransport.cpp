#include "platform/http/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <optional>

#include "base/Log.h"

namespace Velmora {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long MaxRedirects = 5;
/// A longer wait between two polls is time in which the game stood still: a machine asleep, an
/// app in the background, a driver between two commands. No more than this of it counts against
/// a request, whose answer may have come meanwhile; it is read at the next poll.
constexpr std::chrono::duration<double> LongestCountedGap{0.5};
// Addresses come from the server too, so no other scheme may be opened.
constexpr const char* Protocols = "http,https";

/// One request in flight. The library holds its address, so it never moves.
class Transfer {
 public:
  Transfer(CURLM* multi, HttpRequest request, HttpTransport::Completion done)
      : _multi(multi), _request(std::move(request)), _done(std::move(done)) {
    for (const auto& [name, value] : _request.Headers) {
      _headers = curl_slist_append(_headers, (name + ": " + value).c_str());
    }
    // Otherwise a large body waits for a "100 Continue" first.
    _headers = curl_slist_append(_headers, "Expect:");

    curl_easy_setopt(_easy, CURLOPT_URL, _request.Url.c_str());
    curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, Protocols);
    curl_easy_setopt(_easy, CURLOPT_REDIR_PROTOCOLS_STR, Protocols);
    curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers);
    curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(_easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    curl_easy_setopt(_easy, CURLOPT_WRITEDATA, this);
    if (_request.Method == EHttpMethod::Post) {
      curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(_request.Body.size()));
      curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, _request.Body.c_str());
    } else if (!_request.IsProbe) {
      curl_easy_setopt(_easy, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(_easy, CURLOPT_MAXREDIRS, MaxRedirects);
    }
    if (curl_multi_add_handle(_multi, _easy) != CURLM_OK) _result = CURLE_FAILED_INIT;
  }

  ~Transfer() {
    curl_multi_remove_handle(_multi, _easy);
    curl_easy_cleanup(_easy);
    curl_slist_free_all(_headers);
  }

  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  bool IsProbe() const { return _request.IsProbe; }
  bool HasEnded() const { return _result.has_value(); }

  /// The time-out counts only the time in which the game ran, unlike the library's own, which
  /// would fail an answer that came while the game stood still.
  void Age(Clock::time_point now) {
    const std::chrono::duration<double> gap = now - std::exchange(_lastPoll, now);
    _hasStoodStill = _hasStoodStill || gap > LongestCountedGap;
    _secondsLeft -= std::min(gap, LongestCountedGap).count();
    if (!HasEnded() && _secondsLeft <= 0) _result = CURLE_OPERATION_TIMEDOUT;
  }

  /// A server gives up a connection on which a request does not come whole in time, and the game
  /// that stood still may not have sent it yet: the server has had nothing to act on, so the
  /// request goes again once, on a connection of its own.
  void TryAgainIfDroppedWhileStill() {
    if (!_hasStoodStill || _isRetried || !_result) return;
    if (*_result != CURLE_GOT_NOTHING && *_result != CURLE_SEND_ERROR &&
        *_result != CURLE_RECV_ERROR) {
      return;
    }
    long headerBytes = 0;
    curl_easy_getinfo(_easy, CURLINFO_HEADER_SIZE, &headerBytes);
    if (headerBytes > 0) return;
    _isRetried = true;
    _hasStoodStill = false;
    _result.reset();
    _body.clear();
    curl_multi_remove_handle(_multi, _easy);
    curl_easy_setopt(_easy, CURLOPT_FRESH_CONNECT, 1L);
    if (curl_multi_add_handle(_multi, _easy) != CURLM_OK) _result = CURLE_FAILED_INIT;
  }

  void Hear(const CURLMsg& message) {
    if (message.msg == CURLMSG_DONE && message.easy_handle == _easy) _result = message.data.result;
  }

  void Complete() {
    if (_result != CURLE_OK) {
      Log::Info("[Http] {}", curl_easy_strerror(*_result));
      return _done(HttpResponse::Failure(CurlErrorText(*_result)));
    }
    long status = 0;
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
    _done(HttpResponse::Answer(static_cast<int>(status), std::move(_body)));
  }

 private:
  static size_t Receive(char* data, size_t, size_t size, void* transfer) {
    std::string& body = static_cast<Transfer*>(transfer)->_body;
    if (body.size() + size > MaxHttpAnswerBytes) return 0;
    body.append(data, size);
    return size;
  }

  CURLM* _multi;
  CURL* _easy = curl_easy_init();
  curl_slist* _headers = nullptr;
  HttpRequest _request;
  HttpTransport::Completion _done;
  std::string _body;
  std::optional<CURLcode> _result;
  double _secondsLeft = _request.TimeoutSeconds;
  Clock::time_point _lastPoll = Clock::now();
  bool _hasStoodStill = false;
  bool _isRetried = false;
};

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
  }

  ~CurlTransport() override {
    _transfers.clear();
    curl_multi_cleanup(_multi);
    curl_global_cleanup();
  }

  void Send(HttpRequest request, Completion done) override {
    _transfers.emplace_back(_multi, std::move(request), std::move(done));
  }

  void Poll() override {
    if (_transfers.empty()) return;
    int count = 0;
    curl_multi_perform(_multi, &count);
    while (const CURLMsg* message = curl_multi_info_read(_multi, &count)) {
      for (Transfer& transfer : _transfers) transfer.Hear(*message);
    }
    // After what has arrived is read.
    const Clock::time_point now = Clock::now();
    for (Transfer& transfer : _transfers) {
      transfer.Age(now);
      transfer.TryAgainIfDroppedWhileStill();
    }

    // Taken out first, since a completion may send the next request.
    std::list<Transfer> ended;
    for (auto next = _transfers.begin(); next != _transfers.end();) {
      const auto transfer = next++;
      if (transfer->HasEnded()) ended.splice(ended.end(), _transfers, transfer);
    }
    for (Transfer& transfer : ended) transfer.Complete();
  }

  bool IsBusy() const override { return !std::ranges::all_of(_transfers, &Transfer::IsProbe); }

 private:
  CURLM* _multi = nullptr;
  std::list<Transfer> _transfers;
};

}  // namespace

const char* CurlErrorText(int code) {
  switch (static_cast<CURLcode>(code)) {
    case CURLE_OPERATION_TIMEDOUT: return HttpError::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::UnresolvedHost;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING: return HttpError::ReceiveFailed;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_SSL_CONNECT_ERROR: return HttpError::CannotConnect;
    // Also an answer larger than any that the game reads, which `Receive` stops.
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY: return HttpError::Garbled;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_ISSUER_ERROR: return HttpError::Untrusted;
    default: return HttpError::Failed;
  }
}

std::unique_ptr<HttpTransport> MakeCurlTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace Velmora
