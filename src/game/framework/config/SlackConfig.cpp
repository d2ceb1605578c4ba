/*
 * Reads web hook entries from JSON into a list and finds an address by hook type, where the first
 * matching entry wins.
 */
#include "game/framework/config/SlackConfig.h"

#include "base/Enum.h"
#include "base/Json.h"
#include "base/Log.h"

namespace Velmora {

void SlackConfig::Load(const Json& json) {
  const Json entries = json["urlByWebHookType"];
  for (const Json& entry : entries.Items()) {
    const auto type = EnumFromName<EWebHookType>(entry.GetText("type"));
    // An entry whose type name matches no EWebHookType is skipped without a log.
    if (type) urlByWebHookType.push_back({*type, entry.GetText("url"), entry.GetText("comments")});
  }
}

std::optional<std::string> SlackConfigExtensionMethod::GetUrl(SlackConfig::EWebHookType type) {
  for (const SlackConfig::WebHookData& hook : SlackConfig::UrlByWebHookType()) {
    if (hook.type == type) return hook.url;
  }
  Log::Warning("Slack web hook url is not defined : {0}", type);
  return std::nullopt;
}

}  // namespace Velmora
