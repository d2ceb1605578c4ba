// What a start costs on a profile that has been played before, in CPU time. The targets are 0.3 s
// to the first frame and 1 s to the home screen. Nothing is rasterised: the host is headless.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "base/Log.h"
#include "driver/GameProbe.h"
#include "engine/Engine.h"
#include "engine/host/Host.h"
#include "engine/scene/Scene.h"
#include "game/app/GameSplash.h"
#include "game/framework/config/PreferenceKey.h"
#include "main/Client.h"

namespace Lumaris {
namespace {

constexpr double GiveUpSeconds = 30;

bool IsHome() { return GameProbe::Status() != "Boot"; }
bool IsShowingSplash() { return static_cast<bool>(Scene::Find<GameSplash>()); }

/// False when the game did not get there.
bool RunUntil(Client& client, bool (*hasArrived)()) {
  client.Launch();
  while (!hasArrived() && client.GetHost().RealTime() < GiveUpSeconds) client.GetEngine().Step();
  return hasArrived();
}

void Boot(benchmark::State& state, bool (*hasArrived)()) {
  Log::SetPrintLevel(ELogLevel::Warning);
  const std::filesystem::path profile = std::filesystem::temp_directory_path() /
                                        fmt::format("orbitile-bench-{}", std::random_device()());
  const ClientOptions options{.Launch = {.ProfileFolder = profile}, .Seed = 1};
  {
    Client first(options);
    Platform::Preferences().SetInt(PreferenceKey::TermsPrivacyPolicyAgreements, 1);
    RunUntil(first, IsHome);
  }
  for (auto _ : state) {
    Client client(options);
    if (!RunUntil(client, hasArrived)) state.SkipWithError("The boot stopped");
  }
  std::filesystem::remove_all(profile);
}

BENCHMARK_CAPTURE(Boot, FirstFrame, IsShowingSplash)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Boot, Home, IsHome)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Lumaris
