// The only road to the game server. It sends one request at a time, retries where a gateway or the
// network is at fault, routes each answer into ServerModel and shows the standard error popups.
#pragma once

#include <deque>

#include "game/framework/singletons/SceneSingleton.h"
#include "game/server/RequestParam.h"
#include "game/server/ResponseData.h"
#include "game/server/ServerPrompts.h"
#include "platform/http/HttpTransport.h"

namespace Lumaris {

class ServerRequester : public SceneSingleton<ServerRequester> {
 public:
  /// Seconds.
  static constexpr int TimeOutThreshold = 10;

  /// A JSON post with the headers that the server expects of this build. `key` names the request
  /// across its retries (`RequestKeyHeader`), so that a lost answer neither charges nor pays twice.
  static HttpRequest CreateRequest(const std::string& serverUrl, EServerApi api, std::string body,
                                   std::string key = {});

  /// Empties the queue.
  void Initialize() { _requestData.clear(); }

  /// The callback, which may be empty, gets no outcome after an error that resets the app.
  void Request(ResponseCallback callback, EServerApi api, const RequestParams& params);
  /// Cancelling `ctsId` ends the wait, but the request goes on and its answer is still routed.
  Task<ResponseData> RequestAsync(EServerApi api, RequestParams params, int ctsId);

  std::shared_ptr<ServerPrompts> Prompts = std::make_shared<ServerPrompts>();

 private:
  struct RequestData {
    EServerApi Api;
    /// Built once; a retry sends the same text.
    std::string JsonString;
    /// Made once, fresh for every request the player makes; a retry sends the same one.
    std::string Key;
    ResponseCallback Callback;
    /// Counts the retries of every cause.
    int RetryCount = 0;
    /// An answer to it came that was no answer, and it was asked again.
    bool WasGarbled = false;
  };

  /// How one attempt ended.
  enum class ENext { Deliver, Retry, AskAgain, Drop, Stall };
  struct Verdict {
    ENext Next = ENext::Deliver;
    ResponseData Response;
  };

  /// Starts the head of the queue unless a request is in flight.
  void RequestNextApi();
  Task<> RunQueue();
  /// Puts the request back at the head of the queue, ahead of those queued meanwhile.
  void RetryRequest(RequestData request);
  Task<Verdict> Attempt(RequestData request);
  Task<Verdict> JudgeFailure(RequestData request, HttpResponse response, Json root);
  Task<Verdict> JudgeSuccess(EServerApi api, Json root);

  std::deque<RequestData> _requestData;
  bool _isRequesting = false;
};

}  // namespace Lumaris
