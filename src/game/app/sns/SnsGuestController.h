// The guest account, whose id comes from the device and needs nobody's consent.
#pragma once

#include "game/app/sns/ISnsController.h"
#include "game/framework/util/CommonUtil.h"
#include "platform/device/Device.h"

namespace Velmora {

class SnsGuestController final : public ISnsController {
 public:
  static std::string GetUniqueId() { return CommonUtil::StringToGuid(Device::UniqueIdentifier()); }

  Task<bool> Initialize() override { co_return true; }
  std::string GetPlatformName() const override { return "guest"; }
  std::string GetPlatformUniqueId() const override { return GetUniqueId(); }
  std::string GetPlatformToken() const override { return ""; }
  void Login(LoginCallback callback) override { callback(Sns::LoginResult::Success, ""); }
};

}  // namespace Velmora
