/*
 * Copies the three service addresses from the parsed JSON into the config's fields.
 */
#include "game/framework/config/NetworkConfig.h"

#include "base/Json.h"

namespace Velmora {

void NetworkConfig::Load(const Json& json) {
  probeUrl = json.GetText("probeUrl");
  publicIpUrl = json.GetText("publicIpUrl");
  geoIpUrl = json.GetText("geoIpUrl");
}

}  // namespace Velmora
