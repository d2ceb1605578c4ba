#include "game/server/ServerRequester.h"

#include <algorithm>
#include <optional>

#include "base/Bytes.h"
#include "base/Crypto.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "game/app/GameManager.h"
#include "game/app/UserTokenManager.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/time/TimeManager.h"
#include "game/server/ApiConfig.h"
#include "game/server/ServerModel.h"
#include "platform/http/Http.h"
#include "protocol/AdType.h"
#include "protocol/Endpoint.h"

namespace Lumaris {
namespace {

using LocaleKey = const char*;
using ServerApiExtensions::GetName;

constexpr int MaxGatewayRetries = 3;
constexpr int GatewayBackOffStepMs = 200;
constexpr LocaleKey OkButton = "POPUP_BTN_OK";
constexpr LocaleKey RetryButton = "POPUP_BTN_RETRY";
constexpr size_t RequestKeyBytes = 16;
/// How much sooner than the server lets an answer go a request that may have been carried out is
/// asked again under a renewed session: for the game's own clock, which counts from the server's
/// last answer, and the attempts' own time.
constexpr int64_t AskAgainMarginMs = 15 * 60'000;

/// The token is renewed behind the player's back.
bool NetworkErrorPopupRequired(EServerApi api) { return api != EServerApi::UserRefresh; }

/// Whether the player is told of the request's failures, and asked whether to try again.
bool TellsThePlayer(EServerApi api, bool isQuiet) {
  return !isQuiet && NetworkErrorPopupRequired(api);
}

bool IsSignIn(EServerApi api) {
  return api == EServerApi::UserInit || api == EServerApi::UserInitV2;
}

std::string TokenOf(std::string_view body) {
  const Json root = Json::Parse(body);
  return root.IsObject() ? root.GetText("token") : "";
}

bool IsNetworkUnavailableError(std::string_view error) {
  return error == HttpError::Timeout || error == HttpError::UnresolvedHost ||
         error == HttpError::ReceiveFailed;
}

/// A status of failure from the server, with no code of its own: no refusal, after which the
/// server has changed nothing.
bool IsUnrefusedFailure(const ResponseData& response) {
  return !response.Success && response.ErrorCode == 0 && response.ResponseCode >= 400;
}

/// The reads that tell again what the player's own buy or claim moves, for when its answer was lost
/// or failed with no refusal: the wallet, and whatever else of the account it changes. Whatever
/// rewards may hold gold and diamonds, a co-op ticket or a tower's cards. A match's claim is not
/// among them: its result and home look for its record, and ask for the account with it.
std::vector<EServerApi> ReadsTellingWhatItMoved(EServerApi api, int64_t adType) {
  using enum EServerApi;
  using Reads = std::vector<EServerApi>;
  const auto rewarding = [](std::initializer_list<EServerApi> more) {
    Reads reads{AttrCurrency, AttrCoopTicket, Tower};
    reads.insert(reads.end(), more);
    return reads;
  };
  switch (api) {
    case PurchaseGold: return {AttrCurrency};
    case PurchaseCoopTicket: return {AttrCurrency, AttrCoopTicket};
    case PurchaseBox: return rewarding({});
    case DailyShopClaim: return rewarding({DailyShop});
    case AttrSeasonPassClaimFree:
    case AttrSeasonPassClaimPaid: return rewarding({AttrSeasonPass});
    case MessageAccept:
    case MessageNoticeAccept: return rewarding({Message});
    case InviteReward: return rewarding({Message, Invite});
    case TowerBlocksLevelup: return {AttrCurrency, Tower};
    // A deck that the backend took and the game did not was the one on the player's card for a
    // match and in its record, while the deck tab showed the old one.
    case TowerDecksUpdate:
    case TowerDecksActiveUpdate: return {Tower};
    case AccountProfileNicknameUpdate: return {AttrCurrency, Account};
    case MatchStatisticsReset: return {AttrCurrency, MatchStatistics};
    case SolomodeRewardClaim: return rewarding({Solomode});
    case ChallengeRewardClaim: return rewarding({Challenge});
    // A match made spends the event's ticket; one against the computer, a co-op's ticket.
    case SolomodeMatchCreate: return {Solomode};
    case ChallengeMatchCreate: return {Challenge};
    case MatchAi: return {AttrCoopTicket};
    case AttrAdsClaim:
      // The daily shop's answer holds the ads' counts too.
      switch (static_cast<EAdType>(adType)) {
        case EAdType::DailyShopRefresh: return rewarding({DailyShop});
        case EAdType::SoloSupportTowerTicket:
        case EAdType::SoloSupportTowerGalaxyPower: return rewarding({AttrAds, Solomode});
        case EAdType::SoloChallengeModeTicket:
        case EAdType::SoloChallengeModeGalaxyPower: return rewarding({AttrAds, Challenge});
        default: return rewarding({AttrAds});
      }
    default: return {};
  }
}

/// A figure of the account that the player's buy or claim raises once the server has carried it
/// out, and that little else raises meanwhile: what it spends (a held claim of an earlier match,
/// which the server may settle meanwhile, pays no diamonds), or the mark of what it claims. Read as
/// the request first goes and again once the reads after its failure are answered, it tells
/// whether the server carried it out, and so whether its answer may be asked for again under its
/// key: asked for a request that never reached the server, it would be carried out now, behind the
/// player's back. None for a request that moves nothing of the account.
std::optional<int64_t> MarkOf(EServerApi api, const Json& body) {
  using enum EServerApi;
  const ServerModel& model = *ServerModel::Instance();
  const Models::UserInit& me = model.UserInit;
  const Models::Attr& attr = me.Attr;
  const auto has = [](const auto& items, const auto& key) {
    return int64_t{std::ranges::any_of(items, [&](const auto& item) { return item.Key() == key; })};
  };
  switch (api) {
    case PurchaseGold:
    case PurchaseBox:
    case MatchStatisticsReset: return -attr.Currency.TotalDia();
    case PurchaseCoopTicket: return attr.CoopTicket.Count;
    case MatchAi: return -attr.CoopTicket.Count;
    case DailyShopClaim: {
      const std::optional<Models::Slot> slot =
          me.DailyShop.GetSlotById(SaturateToInt(body["slot_id"].AsLong()));
      return int64_t{slot && !slot->Enabled};
    }
    case AttrSeasonPassClaimFree: return has(attr.SeasonPass.ClaimedFree, body["id"].AsLong());
    case AttrSeasonPassClaimPaid: return has(attr.SeasonPass.ClaimedPaid, body["id"].AsLong());
    case MessageAccept: return 1 - has(me.Message, body.GetText("uid"));
    case MessageNoticeAccept: {
      const std::string id = body.GetText("id");
      return int64_t{std::ranges::none_of(
          me.MsgNotice, [&](const Models::MsgNoticeItem& notice) { return notice.Id == id; })};
    }
    case InviteReward: return has(model.Invite.Self.Reward, body["id"].AsLong());
    case TowerBlocksLevelup: {
      const int64_t id = body["block_id"].AsLong();
      const auto block = std::ranges::find_if(
          me.Tower.Blocks, [&](const Models::Block& each) { return each.Id == id; });
      return block == me.Tower.Blocks.end() ? 0 : block->Lv;
    }
    case AccountProfileNicknameUpdate:
      return int64_t{me.Account.Profile.Nickname == body.GetText("nickname")};
    case TowerDecksUpdate: {
      const Models::Decks& decks = me.Tower.Decks;
      const std::vector<int64_t>* const lists[] = {&decks.Deck1, &decks.Deck2, &decks.Deck3};
      for (int index = 0; index < Models::Decks::DeckCount; ++index) {
        if (Models::Decks::NameOf(index) != body.GetText("deck_name")) continue;
        return int64_t{*lists[index] == body.GetLongList("deck")};
      }
      return std::nullopt;
    }
    case TowerDecksActiveUpdate: return int64_t{me.Tower.Decks.Active == body.GetText("deck_name")};
    case SolomodeRewardClaim: return int64_t{model.Solomode.Reward.Claimed};
    case ChallengeRewardClaim: return int64_t{model.Challenge.Reward.Claimed};
    case SolomodeMatchCreate: return -model.Solomode.SoloTicket;
    case ChallengeMatchCreate: return -model.Challenge.ChallengeTicket;
    case AttrAdsClaim: {
      // An ad's count is of the views left today.
      const Models::Ads& ads = attr.Ads;
      switch (static_cast<EAdType>(body["id"].AsLong())) {
        case EAdType::AdBox: return -ads.AdBox.DailyCount;
        case EAdType::CoOpTicket: return -ads.CoopTicket.DailyCount;
        case EAdType::DailyShopRefresh: return -ads.DailyShopRefresh.DailyCount;
        case EAdType::AdMessage: return -ads.AdMessage.DailyCount;
        case EAdType::SoloSupportTowerTicket: return -ads.SoloTicket.DailyCount;
        case EAdType::SoloSupportTowerGalaxyPower: return -ads.SoloGalaxy.DailyCount;
        case EAdType::SoloChallengeModeTicket: return -ads.ChallengeTicket.DailyCount;
        case EAdType::SoloChallengeModeGalaxyPower: return -ads.ChallengeGalaxy.DailyCount;
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

/// The load of the solo event whose record the request reads or moves, or none.
EServerApi EventLoadOf(EServerApi api) {
  using enum EServerApi;
  switch (api) {
    case Solomode:
    case SolomodeMatchCreate:
    case SolomodeMatchClaim:
    case SolomodeRewardClaim: return Solomode;
    case Challenge:
    case ChallengeMatchCreate:
    case ChallengeMatchClaim:
    case ChallengeRewardClaim: return Challenge;
    default: return NotDefined;
  }
}

ResponseData LocalFailure(int code, std::string message, Json root = {}) {
  return {.ResponseCode = code, .ErrorCode = code, .Message = message, .ResponseModels = root};
}

std::string BanText(int64_t until) {
  const DateTime end = TimeManager::ConvertToLocalTime(DateTime::FromUnixMilliseconds(until));
  return Format(LocaleUtil::ToLocale("SERVER_RESPONSE_USER_HAS_BEEN_BANNED"),
                until < 1 ? "" : "( ~" + end.ToString("yyyy-MM-dd") + " )");
}

}  // namespace

std::string ServerRequester::FailureText(const HttpResponse& response) {
  if (!response.IsHttpError()) return response.Error;
  return Format(LocaleUtil::ToLocale("SERVER_RESPONSE_HTTP_STATUS"), response.Status);
}

HttpRequest ServerRequester::CreateRequest(const std::string& serverUrl, EServerApi api,
                                           std::string body, std::string key) {
  HttpRequest request{.Method = EHttpMethod::Post,
                      .Url = serverUrl + std::string(ServerApiExtensions::GetUrl(api)),
                      .Headers = {{"Content-Type", "application/json"}},
                      .Body = std::move(body),
                      .TimeoutSeconds = ServerRequester::TimeOutThreshold};
  if (VmGameConfig::IsDev()) {
    request.Headers.emplace_back("X-Origin", VmGameConfig::RequestHeaderXOriginDev());
  }
  if (!key.empty()) request.Headers.emplace_back(std::string(RequestKeyHeader), std::move(key));
  return request;
}

void ServerRequester::Request(ResponseCallback callback, EServerApi api,
                              const RequestParams& params, bool isQuiet) {
  if (const auto type = ServerApiExtensions::GetApiType(api); type == EServerApiType::NotDefined) {
    Log::Error("Not defined api type");
    const std::string message = Format("Not defined api type - {0}", type);
    if (callback) callback(LocalFailure(EServerResponseCode::NotDefinedApi, message));
    return;
  }
  _requestData.push_back({.Api = api,
                          .JsonString = BuildRequestBody(params),
                          .Key = ToHex(Crypto::RandomBytes(RequestKeyBytes)),
                          .Callback = std::move(callback),
                          .IsQuiet = isQuiet});
  RequestNextApi();
}

void ServerRequester::RequestNextApi() {
  if (!_isRequesting && !_requestData.empty()) RunQueue();
}

void ServerRequester::NoteTheEvent(const RequestData& request) {
  const EServerApi load = EventLoadOf(request.Api);
  if (load == EServerApi::NotDefined) return;
  if (const Json id = Json::Parse(request.JsonString)["id"]; id.IsNumber()) {
    _eventIds[load] = id.AsLong();
  }
}

std::vector<ServerRequester::RequestData> ServerRequester::ReadsAfter(
    const RequestData& request, const Verdict& verdict) const {
  if (IsSignIn(request.Api) || request.Api == EServerApi::AttrCurrency) return {};
  const Json body = Json::Parse(request.JsonString);
  std::vector<EServerApi> apis;
  if (verdict.IsUnread || (!request.IsQuiet && IsUnrefusedFailure(verdict.Response))) {
    apis = ReadsTellingWhatItMoved(request.Api, body["id"].AsLong());
  }
  // Any answer that was none may have carried a difference of the wallet.
  if (apis.empty() && verdict.IsUnread) apis = {EServerApi::AttrCurrency};

  std::vector<RequestData> reads;
  const std::string token = ServerModel::Instance()->Token();
  for (const EServerApi api : apis) {
    RequestParams params{{.ParamName = "token", .Data = Json(token)}};
    if (EventLoadOf(api) != EServerApi::NotDefined) {
      // The event of the request, or of the page it was made from.
      const auto noted = _eventIds.find(api);
      if (noted == _eventIds.end()) continue;
      params.push_back({.ParamName = "id", .Data = Json(noted->second)});
    }
    reads.push_back({.Api = api,
                     .JsonString = BuildRequestBody(params),
                     .Key = ToHex(Crypto::RandomBytes(RequestKeyBytes)),
                     .IsQuiet = true});
  }
  return reads;
}

void ServerRequester::RetryRequest(RequestData request) {
  ++request.RetryCount;
  _requestData.push_front(std::move(request));
}

// A session runs out on the server's clock, and the game's own counts only the time it is awake:
// a machine that slept past the session's end wakes with a token that nothing renewed. The sign-in
// that made the session is made again, as the boot made it, and the refused request goes after it.
void ServerRequester::SignInAgainFor(RequestData request) {
  Log::Warning("[ServerRequester] Api : {}, the session has run out; signing in again",
               GetName(request.Api));
  const std::string lapsed = TokenOf(request.JsonString);
  request.WasSignedInAgain = true;
  _requestData.push_front(std::move(request));
  RequestData signIn = *_signIn;
  signIn.Key = ToHex(Crypto::RandomBytes(RequestKeyBytes));
  signIn.HeldUserId = ServerModel::Instance()->UserInit.UserId;
  signIn.Callback = [this, lapsed](const ResponseData& response) {
    if (response.Success) _lapsedToken = lapsed;
  };
  _requestData.push_front(std::move(signIn));
}

bool ServerRequester::MayHaveBeenCarriedOut(const RequestData& request) const {
  return request.HasGoneOut && !request.WasSignedInAgain && !IsSignIn(request.Api);
}

bool ServerRequester::MaySignInAgainFor(const RequestData& request, const Json& refusal) const {
  if (!_signIn || request.WasSignedInAgain || IsSignIn(request.Api) ||
      TokenOf(request.JsonString).empty()) {
    return false;
  }
  if (!request.HasGoneOut) return true;
  // A sleeping machine's clock stood still, so only the server's time tells how long ago it went;
  // but when it went out was reckoned by the device's clock too, which may have been set forward
  // before, so the longest that any clock says has gone by since is taken.
  const std::optional<int64_t> refusedAt = ServerModel::TimeOf(refusal);
  if (request.SentAtMs <= 0 || !refusedAt) return false;
  const auto realGoneMs =
      static_cast<int64_t>((Time::RealSinceStart() - request.SentAtSeconds) * 1000);
  const int64_t goneMs =
      std::max({*refusedAt - request.SentAtMs, Time::WallMs() - request.SentAtWallMs, realGoneMs});
  return goneMs < RequestAnswerKeptMs - AskAgainMarginMs;
}

int64_t ServerRequester::ServerNowMs() const {
  if (_heardServerMs <= 0) return 0;
  // The game's clock stands still while the machine sleeps and the device's may be set back, so
  // the longer of the two is the nearer to what went by on the server's.
  const auto realGoneMs = static_cast<int64_t>((Time::RealSinceStart() - _heardAtSeconds) * 1000);
  return _heardServerMs + std::max(realGoneMs, Time::WallMs() - _heardAtWallMs);
}

void ServerRequester::TakeRenewedSession(RequestData& request) const {
  if (_lapsedToken.empty() || (request.HasGoneOut && !request.WasSignedInAgain)) return;
  Json body = Json::Parse(request.JsonString);
  if (!body.IsObject() || body.GetText("token") != _lapsedToken) return;
  body.Set("token", ServerModel::Instance()->Token());
  request.JsonString = body.Dump();
}

Task<ResponseData> ServerRequester::RequestAsync(EServerApi api, RequestParams params, int ctsId,
                                                 bool isQuiet) {
  const auto slot = std::make_shared<std::optional<ResponseData>>();
  Request([slot](const ResponseData& response) { *slot = response; }, api, params, isQuiet);
  if (co_await TaskExtension::WaitUntil([slot] { return slot->has_value(); }, ctsId)) {
    co_return ResponseData{.Message = fmt::format("API Canceled [{}]", GetName(api)),
                           .CtsId = ctsId};
  }
  co_return **slot;
}

Task<ResponseData> ServerRequester::AskAgainQuietly(EServerApi api) {
  const auto held = _unanswered.find(api);
  if (held == _unanswered.end()) co_return ResponseData{.Message = "Nothing to ask again"};
  RequestData request = std::move(held->second);
  _unanswered.erase(held);
  const auto slot = std::make_shared<std::optional<ResponseData>>();
  _requestData.push_back(
      AskedAgain(std::move(request), [slot](const ResponseData& response) { *slot = response; }));
  RequestNextApi();
  co_await TaskExtension::WaitUntil([slot] { return slot->has_value(); });
  co_return **slot;
}

Task<> ServerRequester::RunQueue() {
  _isRequesting = true;
  while (!_requestData.empty()) {
    RequestData request = std::move(_requestData.front());
    _requestData.pop_front();
    if (request.Settles) {
      co_await Settle(std::move(request.Settles));
      continue;
    }
    TakeRenewedSession(request);
    NoteTheEvent(request);
    if (!request.HasGoneOut) {
      if (!request.IsQuiet)
        request.MarkBefore = MarkOf(request.Api, Json::Parse(request.JsonString));
      request.SentAtMs = ServerNowMs();
      request.SentAtWallMs = Time::WallMs();
      request.SentAtSeconds = Time::RealSinceStart();
    }

    // Whatever a listener or a callback throws, the requests behind this one must still go out.
    Verdict verdict;
    try {
      verdict = co_await Attempt(request);
    } catch (const std::exception& error) {
      Log::Error("[ServerRequester] Api : {}, Error : {}", GetName(request.Api), error.what());
      verdict.Response.Message = error.what();
    }

    if (verdict.Next == ENext::Stall) co_return;
    if (verdict.Next == ENext::SignInAgain) {
      SignInAgainFor(std::move(request));
      continue;
    }
    if (verdict.Next == ENext::AskAgain) request.WasGarbled = true;
    if (verdict.Next == ENext::Retry || verdict.Next == ENext::AskAgain) {
      request.HasGoneOut = true;
      RetryRequest(std::move(request));
      continue;
    }
    if (IsSignIn(request.Api) && verdict.Response.Success) {
      _signIn = RequestData{.Api = request.Api, .JsonString = request.JsonString};
    }
    if (!request.IsQuiet && (verdict.IsUnread || IsUnrefusedFailure(verdict.Response))) {
      _unanswered[request.Api] = RequestData{.Api = request.Api,
                                             .JsonString = request.JsonString,
                                             .Key = request.Key,
                                             .HasGoneOut = true};
    } else if (!request.IsQuiet) {
      _unanswered.erase(request.Api);
    }
    // The player is told that it failed, and the screens would show what they were before a buy
    // or claim that the server made: the server's figures are asked for, as the game has no other
    // way to learn them. So after an answer that was none, and after a failure of the player's own
    // buy or claim that bears no refusal of the server's (a front that failed after the server's
    // work, say), which is not asked again. Its caller hears of it once they are answered, so that
    // what it draws on its failure is what the server holds. Before, the wallet alone was asked
    // for, after the caller had drawn, and an event's tickets, a tower's level, the pass's marks
    // and the mail stayed as they were until their screens loaded again.
    if (std::vector<RequestData> reads = ReadsAfter(request, verdict); !reads.empty()) {
      const int chain = ++_lastReadsId;
      // A buy or claim that the reads may show carried out is judged once they are answered, by
      // the figure that it raises, rather than told as failed.
      if (request.MarkBefore) {
        _requestData.push_front(
            RequestData{.Api = request.Api,
                        .Settles = std::make_shared<Unsettled>(Unsettled{
                            .Request = std::move(request), .Failure = std::move(verdict)})});
      } else {
        reads.back().Callback = [callback = std::move(request.Callback),
                                 response = verdict.Response](const ResponseData&) {
          if (callback) callback(response);
        };
      }
      for (auto read = reads.rbegin(); read != reads.rend(); ++read) {
        read->ReadsOf = chain;
        _requestData.push_front(std::move(*read));
      }
      continue;
    }
    // A server that gave no answer to one of them would let each of the others wait out its own
    // time, under the caller's spinner: the caller hears at once, and the rest are not asked.
    if (request.ReadsOf != 0 && verdict.Response.ResponseCode == 0) {
      for (RequestData& rest : _requestData) {
        if (rest.ReadsOf == request.ReadsOf && rest.Callback)
          request.Callback = std::move(rest.Callback);
      }
      std::erase_if(_requestData,
                    [&](const RequestData& rest) { return rest.ReadsOf == request.ReadsOf; });
    }
    if (!verdict.Untold.empty()) {
      co_await Outcome(Prompts->ShowError(LocaleUtil::ToLocale(verdict.Untold), OkButton));
    }
    if (request.Callback) InvokeFor(*this, [&] { request.Callback(verdict.Response); });
  }
  _isRequesting = false;
}

bool ServerRequester::ShowsCarriedOut(const RequestData& request) {
  const std::optional<int64_t> now = MarkOf(request.Api, Json::Parse(request.JsonString));
  return request.MarkBefore && now && *now > *request.MarkBefore;
}

ServerRequester::RequestData ServerRequester::AskedAgain(RequestData request,
                                                         ResponseCallback callback) {
  request.IsQuiet = true;
  request.HasGoneOut = true;
  request.ReadsOf = 0;
  // Its failure is told by the first asking's, once: judged again by its mark, a request whose
  // answer failed again was asked again forever.
  request.MarkBefore.reset();
  request.Callback = std::move(callback);
  return request;
}

Task<> ServerRequester::Settle(std::shared_ptr<Unsettled> unsettled) {
  RequestData& request = unsettled->Request;
  // Asked again under its key, a request that the server carried out is answered as it was, with
  // its difference, and is not carried out twice; the player is told that it went through, as the
  // figures already show. Before, the player was told that a buy failed which had gone through.
  if (!unsettled->WasAskedAgain && ShowsCarriedOut(request)) {
    Log::Warning("[ServerRequester] Api : {}, carried out though its answer failed; asked again",
                 GetName(request.Api));
    _requestData.push_front(AskedAgain(request, [this, unsettled](const ResponseData& response) {
      if (response.Success) {
        _unanswered.erase(unsettled->Request.Api);
        if (unsettled->Request.Callback) unsettled->Request.Callback(response);
        return;
      }
      unsettled->WasAskedAgain = true;
      _requestData.push_front(RequestData{.Api = unsettled->Request.Api, .Settles = unsettled});
    }));
    co_return;
  }
  const Verdict& failure = unsettled->Failure;
  if (!failure.Untold.empty()) {
    co_await Outcome(Prompts->ShowError(LocaleUtil::ToLocale(failure.Untold), OkButton));
  }
  Log::Warning("[ServerRequester] Api : {}, Error : {}", GetName(request.Api),
               failure.Response.Message);
  if (request.Callback) InvokeFor(*this, [&] { request.Callback(failure.Response); });
}

Task<ServerRequester::Verdict> ServerRequester::Attempt(RequestData request) {
  const std::string serverUrl = ApiConfig::Instance()->GetUrl();
  // A failed outcome rather than none, so that an awaiting caller is not left waiting forever.
  if (serverUrl.empty()) co_return Verdict{.Response = {.Message = "No game server address"}};

  co_await NetworkHelper::WaitForInternetAvailable(TellsThePlayer(request.Api, request.IsQuiet),
                                                   false);
  const HttpResponse response =
      co_await Http::Send(CreateRequest(serverUrl, request.Api, request.JsonString, request.Key));
  // Taken, another account's answer would show its lobby in place of this one, and send on in its
  // session what this player asked of theirs. The player is told, and the game starts over on
  // what the sign-in leads to now, as a new install would.
  if (IsOfAnotherAccount(request, response)) {
    Log::Warning("[ServerRequester] The sign-in made again leads to another account");
    // Only a sound session that another sound answer leads away from is gone from here: an
    // answer that names no account, or the held one as new, or a held session that named none,
    // as a broken server's may, is not taken for it.
    const Json user = Json::Parse(response.Body)["user_init"];
    const std::string userId = user.GetText("user_id");
    if (userId != request.HeldUserId && NamesAnAccount(userId, user.GetText("token")) &&
        NamesAnAccount(request.HeldUserId, ServerModel::Instance()->Token())) {
      GameManager::ForgetAccount(request.HeldUserId);
    }
    Prompts->ShowFatalError(LocaleUtil::ToLocale("SERVER_RESPONSE_ACCOUNT_GONE_RESET"));
    co_return Verdict{ENext::Stall};
  }
  const Json root = ServerModel::Instance()->ParseServerData(request.Api, response.Body);
  if (const std::optional<int64_t> time = ServerModel::TimeOf(root)) {
    _heardServerMs = *time;
    _heardAtSeconds = Time::RealSinceStart();
    _heardAtWallMs = Time::WallMs();
  }
  // The server may have carried out what a garbled answer answers, and only the answer tells what
  // it did: asked once more under the same key, it tells it again, so that the player is neither
  // told that a purchase failed which went through nor brought to make it twice.
  const bool isGarbled = response.Failed() ? response.Error == HttpError::Garbled : !root;
  if (isGarbled && !request.WasGarbled) {
    Log::Warning("[ServerRequester] Api : {}, the answer was no answer; asked again",
                 GetName(request.Api));
    co_return Verdict{ENext::AskAgain};
  }
  Verdict verdict = co_await (response.Failed() ? JudgeFailure(request, response, root)
                                                : JudgeSuccess(request, root));
  verdict.IsUnread = isGarbled;
  co_return verdict;
}

bool ServerRequester::IsOfAnotherAccount(const RequestData& request, const HttpResponse& response) {
  if (request.HeldUserId.empty() || response.Failed()) return false;
  const Json root = Json::Parse(response.Body);
  // A garbled answer is asked again, and a refusal is judged as any other.
  if (!root.IsObject() || root["error"]["code"].AsLong() != 0) return false;
  const Json user = root["user_init"];
  return user.GetText("user_id") != request.HeldUserId || user.GetBool("new");
}

bool ServerRequester::NamesAnAccount(std::string_view userId, std::string_view token) {
  // The token names its account: a user id that a broken answer garbled on its way names none.
  if (userId.empty() || token.empty()) return false;
  const Json payload = UserTokenManager::ParseTokenNode(token);
  return payload.IsObject() && payload.GetText("sub") == userId;
}

Task<ServerRequester::Verdict> ServerRequester::JudgeFailure(RequestData request,
                                                             HttpResponse response, Json root) {
  if (response.Status == EServerResponseCode::BadGateway &&
      request.RetryCount < MaxGatewayRetries) {
    const int delayMs = (request.RetryCount + 1) * GatewayBackOffStepMs;
    Log::Info("[ServerRequester] ResponseCode : 502. Retry to request after {0}ms. API : {1}",
              delayMs, GetName(request.Api));
    co_await TaskExtension::Delay(delayMs);
    co_return Verdict{ENext::Retry};
  }

  // Without a body, the model still holds the error of an earlier response.
  const Models::Error error = root ? ServerModel::Instance()->Error : Models::Error();
  ResponseData failure{.ResponseCode = response.Status,
                       .ErrorCode = SaturateToInt(error.Code),
                       .ResponseModels = root};
  switch (failure.ErrorCode) {
    case EServerErrorCode::HashDoesNotMatched:
      if (MaySignInAgainFor(request, root)) co_return Verdict{ENext::SignInAgain};
      // Only the account, as the restart loads it, can tell what became of a request that may
      // have been carried out, and the player is told that this is why the game starts over.
      Prompts->ShowFatalError(LocaleUtil::ToLocale(MayHaveBeenCarriedOut(request)
                                                       ? "SERVER_RESPONSE_UNCONFIRMED_RESET"
                                                       : "UNKNOWN_ERROR_RESET"));
      co_return Verdict{ENext::Stall};
    case EServerErrorCode::ServerBan:
      // Closing the alert starts the game over, and whatever is queued behind would be refused
      // too, each with an alert of its own behind this one: nothing more goes out.
      Prompts->ShowFatalError(BanText(error.Until));
      co_return Verdict{ENext::Stall};
    case EServerErrorCode::NotEnoughCurrency:
      Prompts->ShowNotification(LocaleUtil::ToLocale("SERVER_RESPONSE_NOT_ENOUGH_CURRENCY"));
      co_return Verdict{.Response = failure};
    case EServerErrorCode::RewardAlreadyClaimed: co_return Verdict{.Response = failure};
    case EServerErrorCode::EventNotOpen:
      // A solo match claimed after its event closed: its result says that it did not count, and
      // the game tells why over the event page after it, not over the ended board.
      if (request.Api == EServerApi::SolomodeMatchClaim ||
          request.Api == EServerApi::ChallengeMatchClaim) {
        failure.Message = error.GetErrorMessage(request.Api);
        co_return Verdict{.Response = failure};
      }
      break;
  }

  failure.Message = error.GetErrorMessage(request.Api);
  if (failure.Message.empty()) failure.Message = FailureText(response);
  if (TellsThePlayer(request.Api, request.IsQuiet)) {
    const bool willRetry = IsNetworkUnavailableError(failure.Message);
    if (!willRetry && request.MarkBefore && IsUnrefusedFailure(failure))
      co_return Verdict{.Response = failure, .Untold = failure.Message};
    co_await Outcome(Prompts->ShowError(LocaleUtil::ToLocale(failure.Message),
                                        willRetry ? RetryButton : OkButton));
    if (willRetry) co_return Verdict{ENext::Retry};
  }
  Log::Warning("[ServerRequester] Api : {}, Error : {}", GetName(request.Api), failure.Message);
  co_return Verdict{.Response = failure};
}

Task<ServerRequester::Verdict> ServerRequester::JudgeSuccess(RequestData request, Json root) {
  using namespace EServerResponseCode;
  const EServerApi api = request.Api;
  const bool isQuiet = request.IsQuiet;
  if (!root) {
    Verdict verdict{.Response = LocalFailure(ParseError, "parsing error")};
    if (TellsThePlayer(api, isQuiet)) {
      if (request.MarkBefore) {
        verdict.Untold = "SERVER_RESPONSE_PARSE_ERROR";
        co_return verdict;
      }
      co_await Outcome(
          Prompts->ShowError(LocaleUtil::ToLocale("SERVER_RESPONSE_PARSE_ERROR"), OkButton));
    }
    co_return verdict;
  }
  if (const Models::Error error = ServerModel::Instance()->Error; error.Code > 0) {
    const std::string message = error.GetErrorMessage(api);
    if (!isQuiet) co_await Outcome(Prompts->ShowError(message, OkButton));
    co_return Verdict{.Response = LocalFailure(ServerResponseError, message, root)};
  }
  co_return Verdict{.Response = {.Success = true, .ResponseCode = Ok, .ResponseModels = root}};
}

}  // namespace Lumaris
