// HTTP requests, their answers, and the interface of whatever carries them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

/// The request pipeline compares these texts, and shows them as locale keys.
namespace HttpError {
inline constexpr const char* Timeout = "Request timeout";
inline constexpr const char* UnresolvedHost = "Cannot resolve destination host";
inline constexpr const char* ReceiveFailed = "Failed to receive data";
inline constexpr const char* CannotConnect = "Cannot connect to destination host";
/// An answer came but cannot be read (packed wrongly, or too large): the server may have
/// carried the request out.
inline constexpr const char* Garbled = "The answer cannot be read";
/// The server could not prove that it is the one asked for: its certificate did not hold.
inline constexpr const char* Untrusted = "The server cannot be trusted";
/// Any other failure of the transport.
inline constexpr const char* Failed = "The request failed";
/// Every text that a transport tells a failure by: the game has words for each in every language.
inline constexpr const char* All[] = {Timeout, UnresolvedHost, ReceiveFailed, CannotConnect,
                                      Garbled, Untrusted,      Failed};
}  // namespace HttpError

enum class EHttpMethod { Get, Post };

struct HttpRequest {
  EHttpMethod Method = EHttpMethod::Get;
  std::string Url;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  /// Of the time in which the game runs: while it stands still, an answer may come.
  int TimeoutSeconds = 30;
  /// The connectivity probe, which nobody is waiting for.
  bool IsProbe = false;
};

struct HttpResponse {
  /// 0 when no answer came.
  int Status = 0;
  std::string Body;
  /// Why no answer came, or the status line of an HTTP error. Empty on success.
  std::string Error;

  static HttpResponse Answer(int status, std::string body);
  static HttpResponse Failure(std::string error);

  bool IsNetworkError() const { return Status == 0; }
  bool IsHttpError() const { return Status >= 400; }
  bool Failed() const { return IsNetworkError() || IsHttpError(); }
};

class HttpTransport {
 public:
  using Completion = std::function<void(HttpResponse)>;

  virtual ~HttpTransport() = default;

  /// `done` is called once, from a later `Poll`, or never if the transport goes first.
  virtual void Send(HttpRequest request, Completion done) = 0;
  /// Called once a frame.
  virtual void Poll() = 0;
  /// Whether a request other than the probe is out on a real network.
  virtual bool IsBusy() const { return false; }
};

}  // namespace Velmora
