// What a versus match against the computer costs. The draw list is built, but nothing is
// rasterised. A whole match should run 100 times faster than real time, and the busiest scene take
// at most 1 ms of CPU a frame at the 99th percentile, in at most 40 draw calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "Measures.h"
#include "SkipTutorials.h"
#include "base/Log.h"
#include "driver/Driver.h"
#include "driver/GameProbe.h"
#include "engine/Engine.h"
#include "engine/host/Host.h"
#include "engine/render/DrawList.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/match/Match3.h"
#include "game/match/ai/AISystem.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/stage/StageData.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/server/Server.h"
#include "main/Client.h"

namespace Lumaris {
namespace {

constexpr double GiveUpSeconds = 900;
constexpr int CrowdSize = 50;
constexpr int CrowdHp = 1'000'000'000;
constexpr int CrowdSpacingMs = 150;
constexpr int TowerLevel = 4;
/// Before the first of the crowd reaches a goal.
constexpr int MeasuredFrames = 400;

/// A newcomer's client, at the first wave of a match.
class RunningMatch {
 public:
  RunningMatch() {
    Log::SetPrintLevel(ELogLevel::Warning);
    client.emplace(ClientOptions{.Launch = {.ProfileFolder = _profile}, .Seed = 1});
    Platform::Preferences().SetInt(PreferenceKey::TermsPrivacyPolicyAgreements, 1);
    client->Launch();
    RunUntil([] { return GameProbe::Status() != "Boot"; });
    SkipTutorials();
    Match3Config::SetGameType(EGameType::Pvp);
    Server::Instance()->Relay->LocalPlayerInfo.InitializeLocalPlayer();
    // A quick match, which finds nobody and goes on against the computer, as a player's does.
    Server::Instance()->Relay->JoinMatch("");
    RunUntil([] { return GameManager::Instance()->IsPlaying(); });
  }

  ~RunningMatch() {
    client.reset();
    std::filesystem::remove_all(_profile);
  }

  void RunUntil(bool (*hasArrived)()) {
    while (!hasArrived()) {
      if (client->GetHost().RealTime() > GiveUpSeconds)
        throw std::runtime_error("The game stalled");
      client->GetDriver().Step();
    }
  }

  std::optional<Client> client;

 private:
  std::filesystem::path _profile = std::filesystem::temp_directory_path() /
                                   fmt::format("orbitile-bench-{}", std::random_device()());
};

void WholeMatch(benchmark::State& state) {
  RunningMatch match;
  match.client->GetDriver().Execute("autoplay on");
  const double start = match.client->GetHost().RealTime();
  for (auto _ : state) match.RunUntil([] { return GameManager::Instance()->HasEnded(); });
  const double played = match.client->GetHost().RealTime() - start;
  state.counters["played_s"] = played;
  state.counters["times_real_time"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}

void Crowd(int groupId) {
  BlockStatus board = Match3::Blocks[groupId]->GetCurrentBlockStatus(true);
  board.Levels.assign(StageData::BlockTotal, TowerLevel);
  Match3::Blocks[groupId]->UpdateBlockStatus(board);
  for (int i = 0; i < CrowdSize / 2; ++i) {
    const int id = SharedObjectCreator::GenerateSharedId(groupId, ESharedObjectGroup::Enemy);
    Match3::Enemies[groupId]->SpawnEnemy(0, {EEnemyType::Normal, CrowdHp}, id, i * CrowdSpacingMs);
  }
}

void BusiestScene(benchmark::State& state) {
  RunningMatch match;
  match.client->GetDriver().Execute("wait 2.6");
  WaveSystem::Instance()->Pause();
  AISystem::Instance()->Stop();
  GroupableObject::ForEachGroup(Crowd);
  match.client->GetDriver().Execute("wait 4");

  Engine& engine = match.client->GetEngine();
  std::vector<double> frameMs;
  size_t drawCalls = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    engine.Step();
    frameMs.push_back((ThreadCpuSeconds() - start) * 1000);
    drawCalls = std::max(drawCalls, engine.LastDrawList().Batches().size());
  }
  if (GameManager::Instance()->HasEnded()) state.SkipWithError("The match ended");
  std::ranges::sort(frameMs);
  state.counters["p99_ms"] = frameMs[frameMs.size() * 99 / 100];
  state.counters["draw_calls"] = static_cast<double>(drawCalls);
}

BENCHMARK(WholeMatch)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BusiestScene)->Iterations(MeasuredFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Lumaris
