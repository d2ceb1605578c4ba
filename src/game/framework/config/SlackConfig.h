// The team-chat web hooks that receive reports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/framework/config/VelmoraConfigAsset.h"

namespace Velmora {

class SlackConfig : public VelmoraConfigAsset<SlackConfig> {
 public:
  static constexpr const char* AssetName = "SlackConfig";

  enum class EWebHookType { MapToolBuildSuccess = 0, Exception = 1 };

  struct WebHookData {
    EWebHookType type{};
    std::string url;
    std::string comments;
  };

  static const std::vector<WebHookData>& UrlByWebHookType() { return Instance()->urlByWebHookType; }

  void Load(const Json& json);

  std::vector<WebHookData> urlByWebHookType;
};

namespace SlackConfigExtensionMethod {

/// Nothing, with a warning, for a type that has no entry. An empty address turns its hook off.
std::optional<std::string> GetUrl(SlackConfig::EWebHookType type);

}  // namespace SlackConfigExtensionMethod
}  // namespace Velmora
