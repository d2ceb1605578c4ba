/*
 * Picks the address for game requests and the one for the maintenance check, each from a dev,
 * stage and service set. Load fills both sets from the config's JSON, and the getters choose anew
 * on every call, with the launch option first and the service type after it.
 */
#include "game/server/ApiConfig.h"

#include "base/Json.h"
#include "base/Log.h"
#include "base/Text.h"
#include "game/framework/config/VmGameConfig.h"
#include "platform/Platform.h"

namespace Lumaris {
namespace {

// launchPath is joined only to a launch address, whose trailing slash is cut first: "host/" gives
// "host/maintenance". Configured addresses are returned as they stand, so they must hold their
// whole path.
std::string Choose(std::string_view launchPath, const std::string& dev, const std::string& stage,
                   const std::string& service) {
  const std::string& launchUrl = Platform::Options().ServerUrl;
  // A server named at launch wins over the configured ones, so that one build can play on any.
  if (!launchUrl.empty()) return TrimEnd(launchUrl, "/").append(launchPath);
  switch (VmGameConfig::ServiceType()) {
    case EServiceType::Dev: return dev;
    case EServiceType::Stage: return stage;
    case EServiceType::Service: return service;
  }
  Log::Error("Not defined service type - {0}", static_cast<int>(VmGameConfig::ServiceType()));
  // ServerRequester::Attempt answers an empty address with a failed response and sends nothing.
  return {};
}

}  // namespace

std::string ApiConfig::GetUrl() const {
  return Choose("", serverDevUrl, serverStageUrl, serverServiceUrl);
}

std::string ApiConfig::GetMaintenanceCheckUrl() const {
  return Choose("/maintenance", maintenanceDevUrl, maintenanceStageUrl, maintenanceServiceUrl);
}

void ApiConfig::Load(const Json& json) {
  serverDevUrl = json.GetText("serverDevUrl");
  serverStageUrl = json.GetText("serverStageUrl");
  serverServiceUrl = json.GetText("serverServiceUrl");
  maintenanceDevUrl = json.GetText("maintenanceDevUrl");
  maintenanceStageUrl = json.GetText("maintenanceStageUrl");
  maintenanceServiceUrl = json.GetText("maintenanceServiceUrl");
}

}  // namespace Lumaris
