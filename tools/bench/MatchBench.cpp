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
#include "engine/host/HeadlessHost.h"
#include "engine/host/Host.h"
#include "engine/render/DrawList.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/EnemyHpEffect.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/match/Match3.h"
#include "game/match/ai/AISystem.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/effects/Match3EffectController.h"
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
    // What a frame costs includes its drawing, as in a window.
    dynamic_cast<HeadlessHost&>(client->GetHost()).DrawEveryFrame();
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

/// Both boards' towers at `TowerLevel`, and `enemies` on each road, `spacingMs` apart, a boss
/// every `bossEvery` of them if that is not 0; the waves and the computer still, so that only
/// these stay on the roads.
void StillCrowd(RunningMatch& match, int enemies, int spacingMs, int bossEvery = 0) {
  match.client->GetDriver().Execute("wait 2.6");
  WaveSystem::Instance()->Pause();
  AISystem::Instance()->Stop();
  GroupableObject::ForEachGroup([&](int groupId) {
    BlockStatus board = Match3::Blocks[groupId]->GetCurrentBlockStatus(true);
    board.Levels.assign(StageData::BlockTotal, TowerLevel);
    Match3::Blocks[groupId]->UpdateBlockStatus(board);
    for (int i = 0; i < enemies; ++i) {
      const int id = SharedObjectCreator::GenerateSharedId(groupId, ESharedObjectGroup::Enemy);
      const bool isBoss = bossEvery != 0 && i % bossEvery == 0;
      Match3::Enemies[groupId]->SpawnEnemy(
          0, {isBoss ? EEnemyType::BossChill : EEnemyType::Normal, CrowdHp}, id, i * spacingMs);
    }
  });
  match.client->GetDriver().Execute("wait 4");
}

void BusiestScene(benchmark::State& state) {
  RunningMatch match;
  StillCrowd(match, CrowdSize / 2, CrowdSpacingMs);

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

/// The most enemies a board holds, and hits a frame under the heaviest fire.
constexpr int FullBoard = 300;
constexpr int HitsPerFrame = 40;
constexpr int HitFrames = 100;

// The hit numbers' placement with both boards full: each hit is placed clear of every enemy's
// number on both boards along its walk, and of the other hit numbers. Hits fall on the enemies
// nearest the roads' ends, where they bunch.
void HitNumbersOnFullBoards(benchmark::State& state) {
  RunningMatch match;
  StillCrowd(match, FullBoard, CrowdSpacingMs / 10, 60);

  Engine& engine = match.client->GetEngine();
  std::vector<double> frameMs;
  double hitSeconds = 0;
  double placeSeconds = 0;
  int hits = 0;
  int enemies = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < HitsPerFrame; ++i) {
      const int groupId = i % 2;
      const auto& board = Match3::Enemies[groupId]->Enemies;
      if (board.empty()) continue;
      enemies = std::max(enemies, static_cast<int>(board.size()));
      const Ref<EnemyObject>& enemy = board[(hits / 2) % std::min<size_t>(board.size(), 12)];
      const double hitStart = ThreadCpuSeconds();
      std::vector<Rect> numbers =
          EnemyObject::ShownNumberRects(EnemyHpEffect::SolidSeconds + EnemyHpEffect::FadeSeconds);
      const double placeStart = ThreadCpuSeconds();
      Match3::Effects[groupId]->DisplayEnemyHpEffect(enemy->Position(), -1, 1000 + hits,
                                                     EEnemyHpEffectType::White, std::move(numbers));
      hitSeconds += ThreadCpuSeconds() - hitStart;
      placeSeconds += ThreadCpuSeconds() - placeStart;
      ++hits;
    }
    engine.Step();
    frameMs.push_back((ThreadCpuSeconds() - start) * 1000);
  }
  if (GameManager::Instance()->HasEnded()) state.SkipWithError("The match ended");
  std::ranges::sort(frameMs);
  state.counters["p99_ms"] = frameMs[frameMs.size() * 99 / 100];
  state.counters["us_per_hit"] = hitSeconds * 1e6 / std::max(hits, 1);
  state.counters["us_placing"] = placeSeconds * 1e6 / std::max(hits, 1);
  state.counters["enemies_a_board"] = enemies;
}

BENCHMARK(WholeMatch)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BusiestScene)->Iterations(MeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(HitNumbersOnFullBoards)->Iterations(HitFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Lumaris
