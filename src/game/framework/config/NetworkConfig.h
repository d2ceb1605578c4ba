// The addresses of the outside services. While one is empty, that service is not contacted.
#pragma once

#include <string>

#include "game/framework/config/VelmoraConfigAsset.h"

namespace Velmora {

class NetworkConfig : public VelmoraConfigAsset<NetworkConfig> {
 public:
  static constexpr const char* AssetName = "NetworkConfig";

  void Load(const Json& json);

  /// Replaces the game server's own "/ping" as the connectivity probe.
  std::string probeUrl;
  /// Answers the caller's address as plain text.
  std::string publicIpUrl;
  /// The base of "/json/<address>", which answers a "country_code".
  std::string geoIpUrl;
};

}  // namespace Velmora
