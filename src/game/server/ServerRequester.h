// The only road to the game server. It sends one request at a time, retries where a gateway or the
// network is at fault, routes each answer into ServerModel and shows the standard error popups.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>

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

  /// What the player is told of a failed exchange without an error of the server's own: a
  /// transport's text, a locale key of its own, or the words for an HTTP status.
  static std::string FailureText(const HttpResponse& response);

  /// Empties the queue, and forgets the sign-in of the account before.
  void Initialize() {
    _requestData.clear();
    _signIn.reset();
    _lapsedToken.clear();
    _heardServerMs = 0;
    _eventIds.clear();
    _unanswered.clear();
  }

  /// The callback, which may be empty, gets no outcome after an error that resets the app.
  /// A quiet request tells the player nothing of its failure, nor offers to try again: it is the
  /// game's own ask in the background, which its caller makes again later, and no player waits on
  /// it. A fault of the account (a ban, a session that cannot be renewed) is told all the same.
  void Request(ResponseCallback callback, EServerApi api, const RequestParams& params,
               bool isQuiet = false);
  /// Cancelling `ctsId` ends the wait, but the request goes on and its answer is still routed.
  Task<ResponseData> RequestAsync(EServerApi api, RequestParams params, int ctsId,
                                  bool isQuiet = false);

  /// Sends the last request of the player's to `api` that ended with no answer or a failure with no
  /// refusal once more, quietly, under its key: a backend that carried it out tells again what it
  /// did then, and one that did not carries it out now, so it is asked only once the account shows
  /// that it was carried out. Fails at once where there is none.
  Task<ResponseData> AskAgainQuietly(EServerApi api);

  std::shared_ptr<ServerPrompts> Prompts = std::make_shared<ServerPrompts>();

  /// Whether a sign-in's answer names the account that it leads to: an id, and a session whose
  /// payload reads and names that id. A broken server's, garbled or of the wrong types, names
  /// none, and is never taken to tell that the account played here is gone.
  static bool NamesAnAccount(std::string_view userId, std::string_view token);

 private:
  struct Unsettled;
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
    /// An attempt went out that the server may have carried out.
    bool HasGoneOut = false;
    /// Its failures are told to its caller alone.
    bool IsQuiet = false;
    /// Of the reads asked after another request's failure, the number that they share; 0 for
    /// any other request.
    int ReadsOf = 0;
    /// Of the player's buy or claim, the figure that carrying it out raises (`MarkOf`), as the
    /// account stood when it first went out.
    std::optional<int64_t> MarkBefore;
    /// Not a request: the outcome of one whose failure may hide that the server carried it out,
    /// judged once the reads after it are answered.
    std::shared_ptr<Unsettled> Settles;
    /// It was refused for a session that had run out, and the player was signed in again for it.
    bool WasSignedInAgain = false;
    /// Of a sign-in made again for a session that ran out: the account that the session was of,
    /// whose answer alone is taken.
    std::string HeldUserId;
    /// When it first went out, on the server's clock as the game last heard it and its own since;
    /// 0 before the server was heard.
    int64_t SentAtMs = 0;
    /// When it first went out, by the device's clock and the game's.
    int64_t SentAtWallMs = 0;
    double SentAtSeconds = 0;
  };

  /// How one attempt ended.
  enum class ENext { Deliver, Retry, AskAgain, SignInAgain, Stall };
  struct Verdict {
    ENext Next = ENext::Deliver;
    ResponseData Response;
    /// The answer to the request asked again was no answer either: the server may have carried it
    /// out, and only it can tell what that changed.
    bool IsUnread = false;
    /// The text of a failure that the player is not told yet: the request may have been carried
    /// out, and the reads after it tell first.
    std::string Untold;
  };
  /// A buy or claim whose failure bore no refusal, and what its caller hears if the server did not
  /// carry it out.
  struct Unsettled {
    RequestData Request;
    Verdict Failure;
    /// Its answer was asked for again under its key, and did not come.
    bool WasAskedAgain = false;
  };

  /// Keeps the id of the solo event that the request is of, for the reads after a failure of a
  /// request of its page that names none (an ad's claim for its ticket).
  void NoteTheEvent(const RequestData& request);
  /// What is asked for after the request's outcome, quietly, before its caller hears of it: what
  /// the request may have moved, where its answer told nothing of it.
  std::vector<RequestData> ReadsAfter(const RequestData& request, const Verdict& verdict) const;
  /// `request` as it goes out once more, quietly, under its key, its answer to `callback`: the
  /// server tells again what it did the first time, if it did it.
  static RequestData AskedAgain(RequestData request, ResponseCallback callback);
  /// Whether the server carried out the request, by its mark now against before it went.
  static bool ShowsCarriedOut(const RequestData& request);
  /// Once the reads after a buy's or claim's failure are answered: one that they show carried out
  /// is asked again under its key, quietly, and its caller hears the answer that the server kept;
  /// one that they do not, or whose answer does not come again, fails as it did.
  Task<> Settle(std::shared_ptr<Unsettled> unsettled);
  /// Starts the head of the queue unless a request is in flight.
  void RequestNextApi();
  Task<> RunQueue();
  /// Puts the request back at the head of the queue, ahead of those queued meanwhile.
  void RetryRequest(RequestData request);
  void SignInAgainFor(RequestData request);
  Task<Verdict> Attempt(RequestData request);
  Task<Verdict> JudgeFailure(RequestData request, HttpResponse response, Json root);
  /// A failure of a request that carries a mark is not told here: `Settle` tells it, if it stands.
  Task<Verdict> JudgeSuccess(RequestData request, Json root);
  /// Whether the answer to a sign-in made again is of another account than the one it was made
  /// for: a fresh one, since the account was deleted on another device, or another's that its
  /// sign-in now leads to, or one of a server whose store is not the one the game signed in to.
  static bool IsOfAnotherAccount(const RequestData& request, const HttpResponse& response);
  /// Whether a refusal of the request's session, at `refusal`'s time on the server, may be met by
  /// signing in again and sending it once more. One that an earlier attempt may have carried out
  /// goes again under its key, which the server answers as it did for the session's account, but
  /// only while it surely keeps that answer: past that, it would be done twice.
  bool MaySignInAgainFor(const RequestData& request, const Json& refusal) const;
  /// Whether an earlier attempt of a request that its session's refusal stops went out, so that
  /// the server may have carried it out under the session before.
  bool MayHaveBeenCarriedOut(const RequestData& request) const;
  /// Sends the request with the session that the new sign-in gave, when it was made for the one
  /// that ran out; one that went out before only where it was signed in again for, as above.
  void TakeRenewedSession(RequestData& request) const;
  /// The server's time now, as it was last heard and the game's own clock ran since; 0 before.
  int64_t ServerNowMs() const;

  /// The last sign-in that succeeded, as it was sent; it holds the account's credential, and is
  /// never logged.
  std::optional<RequestData> _signIn;
  /// The token that the server refused as run out, and that a new sign-in has replaced.
  std::string _lapsedToken;
  /// The server's time in its last answer that had one, and the game's real clock then.
  int64_t _heardServerMs = 0;
  double _heardAtSeconds = 0;
  int64_t _heardAtWallMs = 0;

  /// The number of the last reads asked after a failure.
  int _lastReadsId = 0;
  /// The last request of the player's to each endpoint that ended unanswered, as it went out.
  std::map<EServerApi, RequestData> _unanswered;
  /// The last id that a request of each solo event named, by the event's load.
  std::map<EServerApi, int64_t> _eventIds;

  std::deque<RequestData> _requestData;
  bool _isRequesting = false;
};

}  // namespace Lumaris
