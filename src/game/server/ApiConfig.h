// Where the game server and its maintenance check are, for each service type.
#pragma once

#include <string>

#include "game/Namespace.h"
#include "game/framework/config/VelmoraConfigAsset.h"
#include "protocol/ServerApi.h"

namespace Lumaris {

class ApiConfig : public VelmoraConfigAsset<ApiConfig> {
 public:
  static constexpr const char* AssetName = "ApiConfig";

  // A server named at launch replaces both addresses. They are empty for an unknown service type.
  std::string GetUrl() const;
  std::string GetMaintenanceCheckUrl() const;
  int GetApiVersion(EServerApi api) const { return 1; }

  void Load(const Json& json);

  std::string serverDevUrl, serverStageUrl, serverServiceUrl;
  std::string maintenanceDevUrl, maintenanceStageUrl, maintenanceServiceUrl;
};

}  // namespace Lumaris
