// The build's configuration: its service tier, its versions, and the keys and addresses it uses.
#pragma once

#include <string>

#include "game/framework/config/VelmoraConfigAsset.h"
#include "game/framework/util/VersionInfo.h"

namespace Velmora {

enum class EServiceType { Dev = 0, Stage = 1, Service = 2 };

class VmGameConfig : public VelmoraConfigAsset<VmGameConfig> {
 public:
  static constexpr const char* AssetName = "VmGameConfig";

  static constexpr const char* DeployDevIdentifier = "dev";
  static constexpr const char* DeployStageIdentifier = "stage";
  static constexpr const char* DeployDefineSymbolDev = "VM_DEV";
  static constexpr const char* DeployDefineSymbolStage = "VM_STAGE";
  static constexpr const char* DeployDefineSymbolService = "VM_SERVICE";

  static EServiceType ServiceType() { return Instance()->serviceType; }
  static void SetServiceType(EServiceType type) { Instance()->serviceType = type; }
  static bool IsDev() { return ServiceType() == EServiceType::Dev; }
  static bool IsStage() { return ServiceType() == EServiceType::Stage; }
  static bool IsLive() { return ServiceType() == EServiceType::Service; }

  static const std::string& Version();
  static VersionInfo GameVersionInfo() { return VersionInfo(Version()); }
  static int MarketVersion();
  static const std::string& MarketName() { return Instance()->googleMarketName; }
  static const std::string& RelayGameVersion() { return Instance()->relayGameVersion; }
  static std::string DeployIdentifierPostfix();

  static bool SnsTestEnabled() { return Instance()->snsTestEnabled; }
  static int TestPlatformType() { return Instance()->testPlatformType; }
  static const std::string& UserId() { return Instance()->userId; }
  static bool RejoinOnFocusOut() { return Instance()->rejoinOnFocusOut; }

  /// What development builds send in the "X-Origin" header.
  static const std::string& RequestHeaderXOriginDev() {
    return Instance()->requestHeaderXOriginDev;
  }
  /// The pass phrase of the per-user store.
  static const std::string& EncodePassword() { return Instance()->encodePassword; }
  /// The key of enciphered plain local files.
  static const std::string& AesKey() { return Instance()->aesKey; }

  void Load(const Json& json);

  /// The tier that the build was configured for, unless the asset names another.
  EServiceType serviceType = BuildServiceType();
  std::string devGameVersion, devMarketVersion;
  std::string stageGameVersion, stageMarketVersion;
  std::string serviceGameVersion, serviceMarketVersion;
  std::string googleMarketName;
  std::string relayGameVersion;
  bool snsTestEnabled = false;
  int testPlatformType = 0;
  std::string userId;
  bool rejoinOnFocusOut = false;
  std::string requestHeaderXOriginDev;
  std::string encodePassword;
  std::string aesKey;

 private:
  static EServiceType BuildServiceType();
};

}  // namespace Velmora
