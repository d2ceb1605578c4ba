/*
 * Tracks when the current access token expires and renews it ahead of time. UpdateToken decodes a
 * token, stores its expiry and passes the payload to listeners; WatchExpiry compares that stored
 * expiry with the server's clock once a minute. The refresh calls only send the token and judge
 * the answer, so _expireTime moves when UpdateToken runs, not when a refresh returns.
 */
#include "game/app/UserTokenManager.h"

#include "base/Bytes.h"
#include "base/Text.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/data/statics/Statics.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr double CheckIntervalSeconds = 60;

DateTime Now() { return TimeManager::Instance()->ServerTime(); }

void ReportFailure(std::string_view what, const ResponseData& response) {
  Server::Instance()->SendLog(ServerLogKey::RefreshTokenError,
                              fmt::format("{} - error code : {}", what, response.ErrorCode));
}

}  // namespace

void UserTokenManager::UpdateToken(const std::string& token, EServerApi api) {
  if (IsNullOrEmpty(token)) return;
  const Json payload = ParseTokenNode(token);
  if (!payload) return;
  _expireTime = payload.GetLong("exp");
  OnTokenRefreshed.Emit(payload, api);
}

Json UserTokenManager::ParseTokenNode(std::string_view token) {
  // A JWT is header.payload.signature, so a well-formed one splits into three segments with the
  // payload in the middle.
  const std::vector<std::string> segments = Split(token, '.');
  if (segments.size() != 3) {
    Log::Error("[TokenRefreshManager] jwt token split error ");
    return nullptr;
  }
  const std::optional<Bytes> text = FromBase64Url(segments[1]);
  if (!text || text->empty()) {
    Log::Error("[TokenRefreshManager] jwt decoding error");
    return nullptr;
  }
  const Json payload = Json::Parse(AsText(*text));
  if (!payload) Log::Error("[TokenRefreshManager] jwt parse error");
  return payload;
}

bool UserTokenManager::HasTokenExpired() const {
  return _expireTime != 0 && Now() > ExpiryInstant();
}

Task<bool> UserTokenManager::RefreshToken() {
  const std::string token = ServerModel::Instance()->Token();
  ResponseData response = co_await Server::Instance()->UserRefresh(token);
  if (response.Success) co_return true;
  ReportFailure("The first attempt failed", response);
  Log::Error("[UserTokenManager] RefreshToken => Error : {}", response.Message);

  // A hash mismatch is not retried. Other errors get one more try with the same token, provided it
  // decodes and has not expired. With _expireTime at 0 the expiry instant is in 1970, so there is
  // no second try.
  if (response.ErrorCode != EServerErrorCode::HashDoesNotMatched) {
    if (ParseTokenNode(token) && Now() < ExpiryInstant()) {
      response = co_await Server::Instance()->UserRefresh(token);
      if (response.Success) co_return true;
    }
    ReportFailure("The renewal failed for good", response);
  }
  GameManager::AlertAndResetApp(LocaleUtil::ToLocale("UNKNOWN_ERROR_RESET"));
  co_return false;
}

Task<> UserTokenManager::RefreshToken(std::function<void(bool)> callback) {
  const bool isRenewed = co_await RefreshToken();
  if (callback) callback(isRenewed);
}

Task<> UserTokenManager::RequestNewToken() {
  const ResponseData response =
      co_await Server::Instance()->UserRefresh(ServerModel::Instance()->Token());
  // A refusal ends quietly here, with no report, alert or app reset.
  if (response.Success) Statics::Instance()->UpdateStatic(true, false);
}

Task<> UserTokenManager::WatchExpiry() {
  while (true) {
    co_await WaitSeconds(CheckIntervalSeconds);
    // RefreshToken has already raised the alert and app reset when it gives false, so the watch
    // ends.
    if (IsRenewalDue() && !co_await RefreshToken()) co_return;
  }
}

bool UserTokenManager::IsRenewalDue() const {
  // A token that expires at 12:00 is due from 11:50 on, and the next minute's check renews it.
  return _expireTime != 0 && Now().AddMinutes(TokenRefreshTime) >= ExpiryInstant();
}

}  // namespace Lumaris
