/*
 * Passes each link from the platform's link service to a static parser, which sets the flag and
 * saves the preference only for a usable id.
 */
#include "game/app/InviteLinkReceiver.h"

#include "base/Log.h"
#include "base/Text.h"
#include "game/framework/config/PreferenceKey.h"
#include "platform/Platform.h"
#include "platform/links/LinkServices.h"

namespace Lumaris {

void InviteLinkReceiver::Init() {
  Platform::Require<InviteLinkService>().Listen(this, &OnDynamicLink);
}

void InviteLinkReceiver::OnDynamicLink(const std::string& url) {
  Log::Info("[DynamicLink] OnDynamicLink");
  ParseDynamicLink(url);
  Log::Info("Received dynamic link {}", url);
}

void InviteLinkReceiver::ParseDynamicLink(std::string_view url) {
  const size_t mark = url.find('?');
  // Without a '?' the whole text counts as the query, so a bare "uid=7" is read too.
  const std::string_view query = mark == std::string_view::npos ? url : url.substr(mark + 1);
  for (const std::string& parameter : Split(query, '&')) {
    const std::vector<std::string> parts = Split(parameter, '=');
    // "uid=" and "uid=a=b" are both passed over; of several good ones, the last stays stored.
    if (parts.size() != 2 || parts[0] != "uid" || parts[1].empty()) continue;
    HasAppOpenedByDynamicLinks = true;
    Log::Info("[DynamicLink] - save : {}", parts[1]);
    Platform::Preferences().SetString(PreferenceKey::DynamicLinkInviterUid, parts[1]);
    Platform::Preferences().Save();
  }
}

}  // namespace Lumaris
