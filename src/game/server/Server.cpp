#include "game/server/Server.h"

#include <algorithm>

#include "game/app/InviteLinkReceiver.h"
#include "game/app/PushMessageManager.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/popups/PopupManager.h"
#include "game/server/ServerModel.h"
#include "game/server/ServerRequester.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

/// The zones that clocks keep, from UTC-12:00 to UTC+14:00, in minutes east.
constexpr int WestmostOffsetMinutes = -12 * 60;
constexpr int EastmostOffsetMinutes = 14 * 60;

/// As the account records it: minutes west of UTC. A device set to an offset that no zone has
/// is taken at the nearest one that does, since the server refuses any other, and the player
/// could never sign in.
int RecordedTimezoneOffset() {
  return -std::clamp(Device::UtcOffsetMinutes(), WestmostOffsetMinutes, EastmostOffsetMinutes);
}

}  // namespace

Server::Server() { Initialize(); }

Task<ResponseData> Server::Init(std::string platformName, std::string platformId,
                                std::string token) {
  if (UserInitialized) co_return ResponseData{.Success = true};

  const std::string inviteUid =
      InviteLinkReceiver::HasAppOpenedByDynamicLinks
          ? Platform::Preferences().GetString(PreferenceKey::DynamicLinkInviterUid)
          : "";
  const ResponseData response =
      co_await UserInitV2(platformName, platformId, Device::IsApple() ? "i" : "a",
                          VmGameConfig::Version(), PushMessageManager::Token(),
                          RecordedTimezoneOffset(), inviteUid, token, LocaleUtil::CurrentLanguage);

  UserInitialized = response.Success;
  if (!response.Success) {
    Log::Error("[Server] Fail to UserInit {}", response.Message);
    co_return response;
  }
  if (!inviteUid.empty()) {
    Platform::Preferences().DeleteKey(PreferenceKey::DynamicLinkInviterUid);
    Platform::Preferences().Save();
  }
  ServerModel::Instance()->Initialized = true;
  co_return response;
}

void Server::SendLog(std::string_view topic, std::string_view message) {
  const std::string token = ServerModel::Instance()->Token();
  if (token.empty() || AppRoot::IsShuttingDown()) return;
  LogAppend(token, topic, TimeManager::Instance()->ServerTime().UnixMilliseconds(), message);
}

Task<bool> Server::RequestLoop(std::function<Task<ResponseData>()> action) {
  for (;;) {
    PopupManager::Instance()->ShowLoading(false);
    const ResponseData response = co_await action();
    PopupManager::Instance()->HideLoading();
    if (response.Success) co_return true;

    const std::string text = LocaleUtil::ToLocale(response.Message);
    if (!co_await ServerRequester::Instance()->Prompts->OfferRetry(text)) co_return false;
  }
}

}  // namespace Lumaris
