/*
 * Holds the settings of the dev, stage and service variants, and picks the value that fits the
 * current one. Load fills the fields from JSON, and the version getters pass all three candidates
 * to ByService, which asks IsDev first and then IsStage.
 */
#include "game/framework/config/VmGameConfig.h"

#include "base/Json.h"
#include "base/Text.h"

namespace Velmora {
namespace {

// Returns a reference to one of its arguments, so the result lives no longer than they do. The
// version fields belong to the lasting Instance.
template <typename T>
const T& ByService(const T& dev, const T& stage, const T& service) {
  if (VmGameConfig::IsDev()) return dev;
  return VmGameConfig::IsStage() ? stage : service;
}

}  // namespace

const std::string& VmGameConfig::Version() {
  const VmGameConfig& config = *Instance();
  return ByService(config.devGameVersion, config.stageGameVersion, config.serviceGameVersion);
}

int VmGameConfig::MarketVersion() {
  const VmGameConfig& config = *Instance();
  return ToInt(
      ByService(config.devMarketVersion, config.stageMarketVersion, config.serviceMarketVersion));
}

std::string VmGameConfig::DeployIdentifierPostfix() {
  // The explicit std::string makes temporaries here, and returning by value copies the chosen one
  // before they end.
  return ByService<std::string>(DeployDevIdentifier, DeployStageIdentifier, "");
}

void VmGameConfig::Load(const Json& json) {
  // An unknown name keeps the current service type instead of failing the load.
  serviceType = EnumFromName<EServiceType>(json.GetText("serviceType")).value_or(serviceType);
  devGameVersion = json.GetText("devGameVersion");
  devMarketVersion = json.GetText("devMarketVersion");
  stageGameVersion = json.GetText("stageGameVersion");
  stageMarketVersion = json.GetText("stageMarketVersion");
  serviceGameVersion = json.GetText("serviceGameVersion");
  serviceMarketVersion = json.GetText("serviceMarketVersion");
  googleMarketName = json.GetText("googleMarketName");
  relayGameVersion = json.GetText("relayGameVersion");
  snsTestEnabled = json.GetBool("snsTestEnabled");
  testPlatformType = json.GetInt("testPlatformType");
  userId = json.GetText("userId");
  rejoinOnFocusOut = json.GetBool("rejoinOnFocusOut");
  requestHeaderXOriginDev = json.GetText("requestHeaderXOriginDev");
  encodePassword = json.GetText("encodePassword");
  aesKey = json.GetText("aesKey");
}

// Fixed by the build's macros, not by the serviceType that Load reads. VM_DEV wins if both are
// defined.
EServiceType VmGameConfig::BuildServiceType() {
#if defined(VM_DEV)
  return EServiceType::Dev;
#elif defined(VM_STAGE)
  return EServiceType::Stage;
#else
  return EServiceType::Service;
#endif
}

}  // namespace Velmora
