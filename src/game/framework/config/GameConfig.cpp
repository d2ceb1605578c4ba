#include "game/framework/config/GameConfig.h"

#include "base/Numbers.h"
#include "engine/host/Host.h"

namespace Velmora::GameConfig {
namespace {

constexpr int TargetFrameRate = 60;

}  // namespace

// The host reports one pointer only, so there is no multi-touch to switch off.
void SetGameConfig() {
  Host& host = Host::Current();
  host.SetScreenMaySleep(false);
  host.SetFrameRate(TargetFrameRate);
  SetResolution(false);
}

void SetResolution(bool fitStandard) {
  const Vec2 screen = Host::Current().ScreenSize();
  OriginResolutionWidth = RoundToInt(screen.x);
  OriginResolutionHeight = RoundToInt(screen.y);
}

}  // namespace Velmora::GameConfig
